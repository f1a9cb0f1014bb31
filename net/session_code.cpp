// The private session's key, challenge and proof, over libsodium.
#include "net/session_code.h"

#include <sodium.h>

#include <cstring>

namespace net {

namespace {

// Stretches a code and salt into a key, then authenticates a challenge and hello with it. Both
// ends build the hashed bytes through ProofInput, so equal codes, salts and messages give equal
// proofs. MakeCodeKey has to succeed before ProveCode, which does not look at the key's set flag.
static_assert(ProofSize == crypto_auth_BYTES && ProofSize == crypto_auth_KEYBYTES, "the proof's size");
static_assert(SaltSize == crypto_pwhash_SALTBYTES, "the salt's size");

bool SodiumReady() {
    // The static runs sodium_init once; it returns 1 when already initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// What the keyed hash runs over: the challenge, then the hello.
void ProofInput(const std::uint8_t challenge[ChallengeSize], const std::uint8_t* hello, std::size_t helloSize,
                std::uint8_t* out, std::size_t& size) {
    std::memcpy(out, challenge, ChallengeSize);
    // Callers' buffers hold ChallengeSize + MaxPacketSize bytes, so this cap keeps the copy inside
    // them.
    if (helloSize > MaxPacketSize) helloSize = MaxPacketSize;
    std::memcpy(out + ChallengeSize, hello, helloSize);
    size = ChallengeSize + helloSize;
}

}  // namespace

void RandomBytes(std::uint8_t* out, std::size_t size) {
    if (!SodiumReady()) {
        std::memset(out, 0, size);
        return;
    }
    randombytes_buf(out, size);
}

bool MakeCodeKey(const char* code, const std::uint8_t salt[SaltSize], CodeKey& out) {
    // Clearing first leaves the key unset on every failing return below.
    ForgetCodeKey(out);
    if (!SodiumReady() || code == nullptr || code[0] == '\0') return false;
    // Codes that differ only after byte 64 give the same key for one salt.
    const std::size_t length = strnlen(code, MaxCodeSize);
    // Both ends need identical limits and algorithm, or their keys differ.
    if (crypto_pwhash(out.key, sizeof out.key, code, length, salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return false;
    std::memcpy(out.salt, salt, SaltSize);
    out.set = true;
    return true;
}

void ProveCode(const CodeKey& key, const std::uint8_t challenge[ChallengeSize], const std::uint8_t* hello,
               std::size_t helloSize, std::uint8_t proof[ProofSize]) {
    std::uint8_t input[ChallengeSize + MaxPacketSize];
    std::size_t size = 0;
    ProofInput(challenge, hello, helloSize, input, size);
    crypto_auth(proof, input, size, key.key);
}

bool CheckCodeProof(const CodeKey& key, const std::uint8_t challenge[ChallengeSize],
                    const std::uint8_t* hello, std::size_t helloSize, const std::uint8_t proof[ProofSize]) {
    if (!key.set) return false;
    std::uint8_t input[ChallengeSize + MaxPacketSize];
    std::size_t size = 0;
    ProofInput(challenge, hello, helloSize, input, size);
    // Recomputes the tag and compares in constant time; 0 means a match.
    return crypto_auth_verify(proof, input, size, key.key) == 0;
}

void ForgetCodeKey(CodeKey& key) {
    // Unlike a plain memset, this wipe is not optimised away.
    sodium_memzero(key.key, sizeof key.key);
    key.set = false;
}

}  // namespace net
