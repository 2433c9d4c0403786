// OpenSSL's libcrypto, loaded at the first digest rather than when a
// program starts (libcrypto_library_posix.cpp): its functions keep their own
// names, and without the library they fail as they do on an error.
#pragma once

namespace corvane {

// Why a function of libcrypto failed: the library cannot be loaded, or it
// failed to compute the digest.
const char* LibcryptoFailure();

}  // namespace corvane
