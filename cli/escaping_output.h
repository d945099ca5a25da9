#pragma once
// Everything cartavo-cli prints passes through escape_controls, line by line: a control
// character from a path, a project name or a file's contents never reaches the terminal raw
// (ESC shows as \x1b). Line breaks of the output itself stay; a line that shows one outside
// text alone escapes that text fully as well (escape_controls with LineBreaks::Escape).
#include <ostream>
#include <streambuf>
#include <string>

namespace cartavo::cli {

class EscapingBuffer final : public std::streambuf {
public:
    explicit EscapingBuffer(std::streambuf* target) : target_(target) {}
    ~EscapingBuffer() override;
    EscapingBuffer(const EscapingBuffer&) = delete;
    EscapingBuffer& operator=(const EscapingBuffer&) = delete;

    // Writes what is held, also an unfinished last line.
    void finish();

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void emit_complete_lines();
    std::streambuf* target_;
    std::string pending_;
};

// Puts an EscapingBuffer between a stream and its buffer for the object's lifetime.
class EscapedStream {
public:
    explicit EscapedStream(std::ostream& stream)
        : stream_(stream), buffer_(stream.rdbuf()), previous_(stream.rdbuf(&buffer_)) {}
    ~EscapedStream() {
        buffer_.finish();
        stream_.rdbuf(previous_);
    }
    EscapedStream(const EscapedStream&) = delete;
    EscapedStream& operator=(const EscapedStream&) = delete;

private:
    std::ostream& stream_;
    EscapingBuffer buffer_;
    std::streambuf* previous_;
};

} // namespace cartavo::cli
