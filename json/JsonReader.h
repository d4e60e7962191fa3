// The streaming JSON pull reader: validates RFC 8259 text token by token over one complete input.
//
//   JsonReader r(R"({"a":[1,2]})");
//   r.Read();                        // StartObject
//   r.Read();                        // PropertyName; r.RawValue() == "a" (bytes between the quotes, escapes kept)
//   r.Read();                        // StartArray
//   r.Skip();                        // now on the matching EndArray
//
// Only the text up to the end of the first complete value is ever looked at: what follows it is never examined.
// Limits: nesting deeper than 64 levels, comments, trailing commas, unescaped control characters in strings and
// malformed numbers or literals fail with JsonError(Format), the message giving the line and byte position.
// Value getters fail with JsonError(ReaderInvalidOperation) on a token of the wrong kind and with
// JsonError(ReaderFormat) when a number or date text does not fit the type asked for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::json {

class DateTime;

enum class TokenType : std::uint8_t {
    None,
    StartObject,
    EndObject,
    StartArray,
    EndArray,
    PropertyName,
    String,
    Number,
    True,
    False,
    Null,
};

std::string_view TokenTypeName(TokenType t) noexcept;

// How string content is scanned: sixteen bytes at a time with SSE2 where the build targets it, or byte by byte.
// Both give the same tokens, values and errors; the portable one is there for machines without SSE2 and for tests.
enum class ScanPath : std::uint8_t { Vector, Portable };

class JsonReader {
public:
    static constexpr int MaxDepth = 64;

    // The reader does not copy the text; it must outlive the reader.
    explicit JsonReader(std::string_view text, ScanPath path = ScanPath::Vector) noexcept
        : text_(text), portable_(path == ScanPath::Portable) {}

    // Advances to the next token. Returns false when the first complete value has been read. Fails with
    // JsonError(Format) on malformed input, including input that ends inside a value or holds no value at all.
    bool Read();

    TokenType Token() const noexcept { return token_; }
    // Depth of the current token: 0 for a top-level value; a container's own start and end tokens share a depth.
    int CurrentDepth() const noexcept { return tokenDepth_; }
    // Strings and names: the bytes between the quotes, escapes as written. Numbers: the number text.
    std::string_view RawValue() const noexcept { return raw_; }
    bool ValueIsEscaped() const noexcept { return escaped_; }
    // The offset just past the current token (a property name's colon included). On the last token of the first
    // value it is where that value ends, so a caller that refuses text after the value checks only what follows.
    std::size_t Offset() const noexcept { return pos_; }

    // When the next token is the property name `name` standing in the text as it is, right after the object's start
    // or the comma before it ("name": or ,"name":), reads it and the first token of its value, and returns true: the
    // reader is then just as two calls of Read() would leave it, and fails as they would on a malformed value.
    // Otherwise reads nothing and returns false. `name` must hold only printable ASCII other than '"' and '\\'
    // (bytes that would make it a different or a malformed string).
    bool ReadPlainPropertyNameAndValue(std::string_view name);

    // On a StartObject or StartArray token, reads on to its matching end token (validating all of it); on a
    // PropertyName, reads its value; on any other token, does nothing.
    void Skip();

    // String token: the text with escapes resolved (invalid UTF-8 and lone surrogate escapes become U+FFFD).
    std::string GetString() const;
    std::int32_t GetInt32() const;
    std::int64_t GetInt64() const;
    double GetDouble() const;
    float GetFloat() const;
    bool GetBoolean() const;
    DateTime GetDateTime() const;

private:
    // Failures are out of line and cold, so the token paths keep a light frame.
    [[noreturn, gnu::cold]] void Fail(std::string_view what) const;
    [[noreturn, gnu::cold]] void FailAt(std::size_t pos, std::string_view what) const;
    // "'<byte>'" followed by `rest`, at the current position.
    [[noreturn, gnu::cold]] void FailOn(char c, std::string_view rest) const;
    [[noreturn, gnu::cold]] void FailTooDeep(bool object) const;
    // Compact text (all the bridge sends) has no white space between tokens: look at one byte before looping.
    void SkipWhitespace() noexcept {
        if (pos_ < text_.size() && IsWhiteByte(text_[pos_])) [[unlikely]]
            SkipWhitespaceRun();
    }
    static bool IsWhiteByte(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void SkipWhitespaceRun() noexcept;
    void ReadValueToken();
    void ReadStringToken(TokenType as);
    // Walks a string byte by byte from `start` and fails with the exact error of a malformed one; returns the
    // closing quote's index.
    std::size_t WalkString(std::size_t start, bool& escaped, bool& high);
    // Scans a string that the quick look could not settle, from `from` on (the content between `start` and `from`
    // is plain, `highBefore` telling whether it holds bytes of 0x80 and above); sets the string's flags and returns
    // its closing quote.
    [[gnu::noinline]] std::size_t ScanLongString(std::size_t start, std::size_t from, bool highBefore);
    // A short string whose escapes are all two bytes long (a line end), decoded in one look; false leaves it to the
    // full scan.
    [[gnu::noinline]] bool ReadShortEscapedString(std::size_t start, std::size_t& end);
    // Makes room for `need` more decoded bytes after the first `used` ones; returns where the next byte goes.
    char* GrowDecoded(std::size_t used, std::size_t need);
    void ReadNumberToken();
    void ReadLiteral(std::string_view word, TokenType as);
    void RequireToken(TokenType a, std::string_view kind) const;
    void RequireNumber(std::string_view kind) const;

    enum class Expect : std::uint8_t { Value, NameOrEnd, ValueOrEnd, CommaOrEnd, Done };

    std::string_view text_;
    std::size_t pos_ = 0;
    std::array<bool, MaxDepth> inObject_{};  // one entry per open container, up to depth_
    int depth_ = 0;
    Expect expect_ = Expect::Value;
    TokenType token_ = TokenType::None;
    int tokenDepth_ = 0;
    std::string_view raw_;
    bool escaped_ = false;
    bool highBytes_ = false;  // the string token may hold bytes of 0x80 and above
    bool started_ = false;
    bool portable_ = false;
    // A number token without fraction or exponent and of at most eighteen digits: its value, summed by the tokenizer.
    bool integerKnown_ = false;
    std::int64_t integer_ = 0;
    // An escaped string token's content with its escapes resolved, written while the token was scanned, so reading
    // its value is one copy. Reused by every string of the text; not zero-filled, since only the written part is read.
    std::unique_ptr<char[]> decoded_;
    std::size_t decodedCapacity_ = 0;
    std::size_t decodedSize_ = 0;
    bool decodedReady_ = false;  // decoded_ holds the current token's content
};

}  // namespace orv::json
