// What the window hooks need of the one native window, so their logic runs headless against a fake.
#pragma once

#include <optional>
#include <utility>

namespace orv::host {

class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual std::pair<int, int> Size() const = 0;
    virtual std::pair<int, int> Position() const = 0;
    // The toolkit's window-state bits; none before the window is realised.
    virtual std::optional<unsigned> StateBits() const = 0;

    virtual void Iconify() = 0;
    virtual void Deiconify() = 0;
    virtual void Maximize() = 0;
    virtual void Unmaximize() = 0;
    virtual void Fullscreen() = 0;
    virtual void Unfullscreen() = 0;
    virtual void Present() = 0;
};

}  // namespace orv::host
