// Typefaces loaded from font files and sized fonts that measure and draw text through pango.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orv::imaging {

// Ascent is negative (above the baseline) and descent positive, as text layout code measures them.
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
};

class Typeface {
public:
    // Nothing when the file is missing or holds no font. The face is private to the typefaces made from the file: it
    // is not installed for the rest of the process, and names of installed fonts cannot shadow it. A typeface and its
    // copies share pango state, so each thread loads its own.
    static std::optional<Typeface> LoadFromFile(const std::filesystem::path& path);
    // The system's sans-serif face.
    static Typeface Default();

    const std::string& FamilyName() const;

    struct State;
    const State& Internal() const { return *state_; }

private:
    explicit Typeface(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// A typeface at a size in drawing units; positions are not rounded to whole pixels, so measurements scale exactly.
class Font {
public:
    Font(Typeface typeface, float size);

    float Size() const { return size_; }
    const Typeface& Face() const { return typeface_; }
    float MeasureText(std::string_view text) const;
    FontMetrics Metrics() const;

private:
    Typeface typeface_;
    float size_;
};

}  // namespace orv::imaging
