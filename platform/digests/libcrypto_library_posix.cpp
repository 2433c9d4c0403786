// libcrypto, OpenSSL's library of digests, loaded at the first digest rather
// than when a program starts: loading and binding it costs every run of
// every command more than writing a short list, and most runs take no
// digest. The functions below are the ones that sha1_openssl.cpp and
// sha256_openssl.cpp call, under OpenSSL's own names, so that they are
// written as against libcrypto itself. Without the library each of them
// fails as it does on an error (no object, 0), and LibcryptoFailure() says
// that the library cannot be loaded.
#include <dlfcn.h>
#include <openssl/evp.h>

#include "libcrypto_library.h"

namespace {

void* Library() {
  static void* const library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
  return library;
}

// The function `name` of the library, or nullptr when it is missing.
template <typename Function>
Function* Find(const char* name) {
  void* const library = Library();
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function*>(dlsym(library, name));
}

}  // namespace

namespace corvane {

const char* LibcryptoFailure() {
  return Library() != nullptr ? "OpenSSL's libcrypto failed to compute the digest"
                              : "OpenSSL's library libcrypto.so.3 cannot be loaded";
}

}  // namespace corvane

extern "C" {

EVP_MD* EVP_MD_fetch(OSSL_LIB_CTX* ctx, const char* algorithm, const char* properties) {
  static auto* const f = Find<decltype(EVP_MD_fetch)>("EVP_MD_fetch");
  return f != nullptr ? f(ctx, algorithm, properties) : nullptr;
}

const EVP_MD* EVP_sha256(void) {
  static auto* const f = Find<decltype(EVP_sha256)>("EVP_sha256");
  return f != nullptr ? f() : nullptr;
}

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
               ENGINE* impl) {
  static auto* const f = Find<decltype(EVP_Digest)>("EVP_Digest");
  return f != nullptr ? f(data, count, md, size, type, impl) : 0;
}

EVP_MD_CTX* EVP_MD_CTX_new(void) {
  static auto* const f = Find<decltype(EVP_MD_CTX_new)>("EVP_MD_CTX_new");
  return f != nullptr ? f() : nullptr;
}

void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
  static auto* const f = Find<decltype(EVP_MD_CTX_free)>("EVP_MD_CTX_free");
  if (f != nullptr) f(ctx);
}

int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl) {
  static auto* const f = Find<decltype(EVP_DigestInit_ex)>("EVP_DigestInit_ex");
  return f != nullptr ? f(ctx, type, impl) : 0;
}

int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* data, size_t count) {
  static auto* const f = Find<decltype(EVP_DigestUpdate)>("EVP_DigestUpdate");
  return f != nullptr ? f(ctx, data, count) : 0;
}

int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* size) {
  static auto* const f = Find<decltype(EVP_DigestFinal_ex)>("EVP_DigestFinal_ex");
  return f != nullptr ? f(ctx, md, size) : 0;
}

}  // extern "C"
