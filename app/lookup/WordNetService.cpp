// The rule-based lemmatizer behind word lookup.
#include "app/lookup/WordNetService.h"

#include <set>
#include <string_view>

#include "base/Utf8.h"

namespace orv::app {
namespace {

// A word seen as its characters: the byte offset where each one starts, so cuts and comparisons never split a
// UTF-8 sequence and ill-formed bytes pass through unchanged.
class Characters {
public:
    explicit Characters(std::string_view word) : word_(word) {
        for (std::size_t i = 0; i < word.size();) {
            starts_.push_back(i);
            base::utf8::DecodeNext(word, i);
        }
    }

    std::size_t Count() const { return starts_.size(); }

    // The word without its last k characters.
    std::string DropLast(std::size_t k) const {
        return std::string(word_.substr(0, k >= Count() ? 0 : starts_[Count() - k]));
    }

    // The k-th character counted from the end, the last being the 1st.
    std::string_view FromEnd(std::size_t k) const {
        const std::size_t index = Count() - k;
        const std::size_t end = index + 1 < Count() ? starts_[index + 1] : word_.size();
        return word_.substr(starts_[index], end - starts_[index]);
    }

    // Whether the word ends in the ASCII suffix, letters compared without regard to case.
    bool EndsWith(std::string_view suffix) const {
        if (suffix.size() > Count()) return false;
        for (std::size_t k = 1; k <= suffix.size(); ++k) {
            const auto c = FromEnd(k);
            if (c.size() != 1) return false;
            char letter = c[0];
            if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
            if (letter != suffix[suffix.size() - k]) return false;
        }
        return true;
    }

private:
    std::string_view word_;
    std::vector<std::size_t> starts_;
};

class CandidateList {
public:
    void Add(std::string form) {
        std::string folded = form;
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (seen_.insert(std::move(folded)).second) forms_.push_back(std::move(form));
    }
    std::vector<std::string> Take() { return std::move(forms_); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> forms_;
};

}  // namespace

std::vector<std::string> WordNetService::SimpleLemmatize(const std::string& word) {
    CandidateList forms;
    forms.Add(word);
    const Characters w(word);
    const std::size_t n = w.Count();
    if (w.EndsWith("ing") && n >= 6) {
        const std::string stem = w.DropLast(3);
        forms.Add(stem);
        if (n >= 7 && w.FromEnd(4) == w.FromEnd(5)) forms.Add(w.DropLast(4));
        forms.Add(stem + "e");
    } else if (w.EndsWith("ed") && n >= 5) {
        forms.Add(w.DropLast(1));
        forms.Add(w.DropLast(2));
        if (n >= 6 && w.FromEnd(3) == w.FromEnd(4)) forms.Add(w.DropLast(3));
    } else if (w.EndsWith("s") && n >= 4) {
        forms.Add(w.DropLast(1));
        if (w.EndsWith("es") && n >= 5) {
            forms.Add(w.DropLast(2));
            if (w.EndsWith("ies") && n >= 6) forms.Add(w.DropLast(3) + "y");
        }
    } else if ((w.EndsWith("er") || w.EndsWith("est")) && n >= 5) {
        const std::size_t suffixLength = w.EndsWith("er") ? 2 : 3;
        const std::string stem = w.DropLast(suffixLength);
        forms.Add(stem);
        // The stem's last two characters are the (L+1)th and (L+2)th from the end of the word.
        if (n >= suffixLength + 3 && w.FromEnd(suffixLength + 1) == w.FromEnd(suffixLength + 2)) {
            forms.Add(w.DropLast(suffixLength + 1));
        }
        forms.Add(stem + "e");
    }
    return forms.Take();
}

}  // namespace orv::app
