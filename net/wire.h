// Little-endian fields of a datagram, for codecs written as one walk over a
// message's fields: the same walk runs with a WireWriter (the fields as they
// are) and with a WireReader (each field read and checked against its range).
// Both have the same calls, so a walk is a template over the two.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace net {

class WireWriter {
public:
    WireWriter(std::uint8_t* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    void U8(const std::uint8_t& v, unsigned = 0, unsigned = 0xFF) { Put(v, 1); }
    void U16(const std::uint16_t& v) { Put(v, 2); }
    void U32(const std::uint32_t& v) { Put(v, 4); }
    void U64(const std::uint64_t& v) { Put(v, 8); }
    void I8(const std::int8_t& v) { Put(static_cast<std::uint8_t>(v), 1); }
    void Bool(const bool& v) { Put(v ? 1 : 0, 1); }
    template <typename E>
    void Enum(const E& v, unsigned, unsigned) {
        Put(static_cast<std::uint8_t>(v), 1);
    }
    // A fixed text field: the text, then zeros up to size.
    void Text(const char* text, std::size_t size) {
        const std::size_t length = strnlen(text, size);
        for (std::size_t i = 0; i < size; ++i) Put(i < length ? static_cast<std::uint8_t>(text[i]) : 0, 1);
    }
    // The rest of the datagram: size bytes (at least low, at most high).
    void Rest(const std::uint8_t* bytes, const std::size_t& size, std::size_t, std::size_t high) {
        for (std::size_t i = 0; i < size && i < high; ++i) Put(bytes[i], 1);
    }
    // A field of exactly size bytes.
    void Bytes(const std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Put(bytes[i], 1);
    }
    // size bytes of padding, all zero.
    void Zeros(std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Put(0, 1);
    }
    // A rule between fields; the writer's fields keep it already.
    void Require(bool) {}
    std::size_t Size() const { return at_; }

private:
    void Put(std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n && at_ < capacity_; ++i)
            buffer_[at_++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::uint8_t* buffer_;
    std::size_t capacity_;
    std::size_t at_ = 0;
};

// Any read past the end, value out of its range or broken rule marks the
// reader failed (reads past the end give zeros), so one check at the end
// suffices: Done().
class WireReader {
public:
    WireReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void U8(std::uint8_t& v, unsigned low = 0, unsigned high = 0xFF) {
        v = static_cast<std::uint8_t>(Take(1));
        Require(v >= low && v <= high);
    }
    void U16(std::uint16_t& v) { v = static_cast<std::uint16_t>(Take(2)); }
    void U32(std::uint32_t& v) { v = static_cast<std::uint32_t>(Take(4)); }
    void U64(std::uint64_t& v) { v = Take(8); }
    void I8(std::int8_t& v) { v = static_cast<std::int8_t>(static_cast<std::uint8_t>(Take(1))); }
    void Bool(bool& v) {
        const std::uint64_t b = Take(1);
        Require(b <= 1);
        v = b == 1;
    }
    template <typename E>
    void Enum(E& v, unsigned low, unsigned high) {
        std::uint8_t b = 0;
        U8(b, low, high);
        v = static_cast<E>(b);
    }
    // Printable ASCII, then only zeros; out gets size + 1 bytes, zero-terminated.
    void Text(char* out, std::size_t size) {
        bool ended = false;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint64_t c = Take(1);
            if (c == 0) {
                ended = true;
            } else if (ended || c < 0x20 || c > 0x7E) {
                failed_ = true;  // text after the padding, or a byte that is not printable
            }
            out[i] = ended ? '\0' : static_cast<char>(c);
        }
        out[size] = '\0';
    }
    void Rest(std::uint8_t* bytes, std::size_t& size, std::size_t low, std::size_t high) {
        size = failed_ ? 0 : size_ - at_;
        Require(size >= low && size <= high);
        if (failed_) {
            size = 0;
            return;
        }
        std::memcpy(bytes, data_ + at_, size);
        at_ = size_;
    }
    void Bytes(std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(Take(1));
    }
    void Zeros(std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Require(Take(1) == 0);
    }
    void Require(bool holds) {
        if (!holds) failed_ = true;
    }
    bool Failed() const { return failed_; }
    // True when every byte was read, no more and no fewer, and every field was in range.
    bool Done() const { return !failed_ && at_ == size_; }

private:
    std::uint64_t Take(std::size_t n) {
        if (failed_ || size_ - at_ < n) {
            failed_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < n; ++i) value |= static_cast<std::uint64_t>(data_[at_ + i]) << (8 * i);
        at_ += n;
        return value;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace net
