// Front requests as a second copy (or anybody of the user) sends them to the
// single-instance socket: the parser takes whole requests only.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> bytes(data, data + size);
    platform::FrontRequest request;
    if (!platform::ParseFrontRequest(bytes.data(), bytes.size(), request)) return 0;
    // Both texts lie in the request and end in its NUL bytes, the title's last.
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (request.className != begin || request.title <= begin || request.title >= end) std::abort();
    if (request.title + std::strlen(request.title) != end - 1) std::abort();
    if (request.className + std::strlen(request.className) + 1 != request.title) std::abort();
    return 0;
}
