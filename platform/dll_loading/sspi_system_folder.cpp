// The SSPI functions of secur32.dll that libpq calls (Windows), taken from
// the system folder at their first call.
//
// secur32.dll is no KnownDLL: imported by name, it could come from the
// program's folder or the current one (see system_library.h). libpq calls
// these functions only for a server that asks for SSPI authentication
// (Kerberos or NTLM with the Windows logon); these definitions stand in for
// the import library's, load secur32.dll with LoadSystemLibrary and pass each
// call on. A program that never meets such a server never loads the DLL.
//
// libpq is compiled with _NO_KSECDD_IMPORT_, so that it calls these
// functions directly instead of through the import table. Without the DLL or
// the function, each call fails with SEC_E_INTERNAL_ERROR, and libpq reports
// that SSPI failed.
#define SECURITY_WIN32
#ifndef _NO_KSECDD_IMPORT_
#define _NO_KSECDD_IMPORT_
#endif
#include <windows.h>
#include <security.h>

#include "system_library.h"

namespace {

constexpr SECURITY_STATUS kNoSecur32 = SEC_E_INTERNAL_ERROR;

HMODULE Secur32() {
  static const HMODULE secur32 = corvane::LoadSystemLibrary(L"secur32.dll");
  return secur32;
}

// The function `name` of secur32.dll, or nullptr when the DLL or the
// function is missing.
template <typename F>
F Secur32Function(const char* name) {
  return corvane::SystemFunction<F>(Secur32(), name);
}

}  // namespace

extern "C" {

SECURITY_STATUS WINAPI AcquireCredentialsHandleA(SEC_CHAR* principal, SEC_CHAR* package, unsigned long use,
                                                 void* logon_id, void* auth_data, SEC_GET_KEY_FN get_key,
                                                 void* get_key_argument, PCredHandle credential,
                                                 PTimeStamp expiry) {
  static const auto acquire = Secur32Function<decltype(&AcquireCredentialsHandleA)>("AcquireCredentialsHandleA");
  if (acquire == nullptr) return kNoSecur32;
  return acquire(principal, package, use, logon_id, auth_data, get_key, get_key_argument, credential, expiry);
}

SECURITY_STATUS WINAPI InitializeSecurityContextA(PCredHandle credential, PCtxtHandle context, SEC_CHAR* target,
                                                  unsigned long requirements, unsigned long reserved1,
                                                  unsigned long data_representation, PSecBufferDesc input,
                                                  unsigned long reserved2, PCtxtHandle new_context,
                                                  PSecBufferDesc output, unsigned long* attributes,
                                                  PTimeStamp expiry) {
  static const auto initialize =
      Secur32Function<decltype(&InitializeSecurityContextA)>("InitializeSecurityContextA");
  if (initialize == nullptr) return kNoSecur32;
  return initialize(credential, context, target, requirements, reserved1, data_representation, input, reserved2,
                    new_context, output, attributes, expiry);
}

SECURITY_STATUS WINAPI FreeCredentialsHandle(PCredHandle credential) {
  static const auto free_credentials = Secur32Function<decltype(&FreeCredentialsHandle)>("FreeCredentialsHandle");
  if (free_credentials == nullptr) return kNoSecur32;
  return free_credentials(credential);
}

SECURITY_STATUS WINAPI DeleteSecurityContext(PCtxtHandle context) {
  static const auto delete_context = Secur32Function<decltype(&DeleteSecurityContext)>("DeleteSecurityContext");
  if (delete_context == nullptr) return kNoSecur32;
  return delete_context(context);
}

SECURITY_STATUS WINAPI FreeContextBuffer(void* buffer) {
  static const auto free_buffer = Secur32Function<decltype(&FreeContextBuffer)>("FreeContextBuffer");
  if (free_buffer == nullptr) return kNoSecur32;
  return free_buffer(buffer);
}

}  // extern "C"
