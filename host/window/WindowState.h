// The window's state and the snapshot handed to the window-changed callback.
#pragma once

#include <cstdint>
#include <optional>

namespace orv::host {

enum class WindowState : std::int32_t { Normal = 0, Minimized = 1, Maximized = 2, Fullscreen = 3 };

struct WindowChangedContext {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    WindowState State = WindowState::Normal;
    std::optional<std::int32_t> X;
    std::optional<std::int32_t> Y;
};

// The toolkit's window-state bits that decide the state; all others are ignored.
inline constexpr unsigned kIconifiedBit = 2;
inline constexpr unsigned kMaximizedBit = 4;
inline constexpr unsigned kFullscreenBit = 16;

// Fullscreen wins over minimized, which wins over maximized.
constexpr WindowState WindowStateFromBits(unsigned bits) {
    if (bits & kFullscreenBit) return WindowState::Fullscreen;
    if (bits & kIconifiedBit) return WindowState::Minimized;
    if (bits & kMaximizedBit) return WindowState::Maximized;
    return WindowState::Normal;
}

}  // namespace orv::host
