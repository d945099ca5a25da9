#include "cli/escaping_output.h"

#include "core/base/escape.h"

namespace cartavo::cli {

EscapingBuffer::~EscapingBuffer() {
    finish();
}

void EscapingBuffer::finish() {
    if (!pending_.empty()) {
        const std::string out = escape_controls(pending_, LineBreaks::Keep);
        target_->sputn(out.data(), static_cast<std::streamsize>(out.size()));
        pending_.clear();
    }
    target_->pubsync();
}

// Whole lines only, so that a "\r\n" or a character of several bytes is never cut in two.
void EscapingBuffer::emit_complete_lines() {
    const auto end = pending_.rfind('\n');
    if (end == std::string::npos)
        return;
    const std::string out =
        escape_controls(std::string_view(pending_).substr(0, end + 1), LineBreaks::Keep);
    target_->sputn(out.data(), static_cast<std::streamsize>(out.size()));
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
    const std::string out = escape_controls(text.substr(0, end + 1), LineBreaks::Keep);
    target_->sputn(out.data(), static_cast<std::streamsize>(out.size()));
    pending_.assign(text.substr(end + 1));
    return n;
}

int EscapingBuffer::sync() {
    emit_complete_lines();
    return target_->pubsync();
}

} // namespace cartavo::cli
