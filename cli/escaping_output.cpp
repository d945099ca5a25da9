#include "cli/escaping_output.h"

#include "core/base/escape.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cartavo::cli {
namespace {

// The bytes escape_controls (LineBreaks::Keep) leaves as they are whatever stands around them:
// printable ASCII and the line feed.
bool plain_byte(char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\n';
}

// Index of the first byte from `from` on that is not plain; text.size() when there is none.
std::size_t first_unplain(std::string_view text, std::size_t from) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(0x20);
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i line_feed = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // Signed compare: bytes 0x80-0xFF are below the blank as well.
        const __m128i odd =
            _mm_andnot_si128(_mm_cmpeq_epi8(v, line_feed),
                             _mm_or_si128(_mm_cmplt_epi8(v, blank), _mm_cmpeq_epi8(v, del)));
        if (const int mask = _mm_movemask_epi8(odd); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < size; ++i)
        if (!plain_byte(data[i]))
            return i;
    return size;
}

void put(std::streambuf* target, std::string_view text) {
    if (!text.empty())
        target->sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

// Writes escape_controls(text, LineBreaks::Keep) with the plain stretches straight from text.
// Only the lines holding other bytes go through escape_controls, each stretch handed over from
// the plain byte before its first odd one up to a line feed followed by a plain byte (or the
// end). escape_controls reads no further than one byte either side of a carriage return and
// never past a line feed for a character of several bytes, and keeps a plain byte whatever
// surrounds it, so every byte comes out as it would from one call over the whole text.
void write_escaped(std::streambuf* target, std::string_view text) {
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t odd = first_unplain(text, pos);
        if (odd == size)
            break;
        const std::size_t from = odd > pos ? odd - 1 : pos;
        std::size_t to = odd;
        do {
            to = text.find('\n', to);
            to = to == std::string_view::npos ? size : to + 1;
        } while (to < size && !plain_byte(text[to]));
        put(target, text.substr(pos, from - pos));
        put(target, escape_controls(text.substr(from, to - from), LineBreaks::Keep));
        pos = to;
    }
    put(target, text.substr(pos));
}

} // namespace

EscapingBuffer::~EscapingBuffer() {
    finish();
}

void EscapingBuffer::finish() {
    write_escaped(target_, pending_);
    pending_.clear();
    target_->pubsync();
}

// Whole lines only, so that a "\r\n" or a character of several bytes is never cut in two.
void EscapingBuffer::emit_complete_lines() {
    const auto end = pending_.rfind('\n');
    if (end == std::string::npos)
        return;
    write_escaped(target_, std::string_view(pending_).substr(0, end + 1));
    pending_.erase(0, end + 1);
}

EscapingBuffer::int_type EscapingBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    pending_ += traits_type::to_char_type(ch);
    if (ch == '\n')
        emit_complete_lines();
    return ch;
}

std::streamsize EscapingBuffer::xsputn(const char* s, std::streamsize n) {
    const std::string_view text(s, static_cast<std::size_t>(n));
    const auto end = text.rfind('\n');
    if (end == std::string_view::npos) {
        // What is held never ends a line, so no line is complete yet.
        pending_.append(text);
        return n;
    }
    if (!pending_.empty()) {
        pending_.append(text);
        emit_complete_lines();
        return n;
    }
    // Nothing held: the complete lines go out straight from the caller's text.
    write_escaped(target_, text.substr(0, end + 1));
    pending_.assign(text.substr(end + 1));
    return n;
}

int EscapingBuffer::sync() {
    emit_complete_lines();
    return target_->pubsync();
}

} // namespace cartavo::cli
