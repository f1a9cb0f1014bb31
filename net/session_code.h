// The code of a private session, proven without being sent: the host makes
// a key from its code and a random salt (a slow password hash, so that a
// code cannot be guessed quickly from a handshake someone saw), and sends
// the salt with a random challenge in answer to a hello; the joining machine
// makes the key from its own code and that salt and answers with a keyed
// hash (crypto_auth) over the challenge and its hello's bytes; the host
// checks it (crypto_auth_verify). The code itself never leaves the machine
// and is never written anywhere.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/packet.h"

namespace net {

// The longest code taken; a longer one is cut.
constexpr std::size_t MaxCodeSize = 64;

struct CodeKey {
    bool set = false;
    std::uint8_t salt[SaltSize] = {};
    std::uint8_t key[ProofSize] = {};
};

// Random bytes for salts and challenges (the system's secure source).
void RandomBytes(std::uint8_t* out, std::size_t size);
// The key of code with salt. False when it cannot be made (no memory for
// the hash, or no code).
bool MakeCodeKey(const char* code, const std::uint8_t salt[SaltSize], CodeKey& out);
// The proof for challenge and hello (the joining machine's encoded hello).
void ProveCode(const CodeKey& key, const std::uint8_t challenge[ChallengeSize], const std::uint8_t* hello,
               std::size_t helloSize, std::uint8_t proof[ProofSize]);
// Whether proof is the one for challenge and hello under key.
bool CheckCodeProof(const CodeKey& key, const std::uint8_t challenge[ChallengeSize],
                    const std::uint8_t* hello, std::size_t helloSize, const std::uint8_t proof[ProofSize]);
// Wipes the key.
void ForgetCodeKey(CodeKey& key);

}  // namespace net
