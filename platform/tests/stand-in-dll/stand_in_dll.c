/* A stand-in for a system DLL planted beside a program, as in a download
 * folder: built as UxTheme.dll, bcrypt.dll, secur32.dll and corvane-planted.dll. When any
 * process loads it, it leaves a marker file "<its own path>.loaded", so that a
 * test sees that it ran. It exports, as do-nothing stand-ins, the functions
 * that the programs use from the real DLLs, so that a program that imported
 * them by name would start with it and show it. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

/* Defined here because windows.h alone does not bring in ntstatus.h. The cast to LONG makes the
   value negative, which is how a caller that tests for status >= 0 sees a failure. */
#define STATUS_NOT_SUPPORTED ((LONG)0xC00000BB)

static void LeaveMarker(HINSTANCE self)
{
    /* The 8 extra characters hold ".loaded" (7) and its terminating zero: the longest path let
       through below has MAX_PATH - 1 = 259 characters, and 259 + 8 = 267 fits in 268. */
    WCHAR path[MAX_PATH + 8];
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    /* Zero means that the call failed, and MAX_PATH that the path was cut short. Either way no
       marker is made, since it would get a wrong name. */
    if (length == 0 || length >= MAX_PATH)
        return;
    lstrcpyW(path + length, L".loaded");
    /* The file stays empty, as its existence is the whole message. CREATE_ALWAYS lets a marker
       left by an earlier load be replaced. */
    HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (marker != INVALID_HANDLE_VALUE)
        CloseHandle(marker);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    /* The loader also calls DllMain for threads and at unload; only the load into a process leaves
       a marker. The loader lock is held here, so LeaveMarker keeps to plain kernel32 calls and
       loads no other library. */
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMarker(self);
    /* TRUE even when no marker could be written: FALSE would make the load itself fail. */
    return TRUE;
}

/* UxTheme.dll */
__declspec(dllexport) HRESULT WINAPI SetWindowTheme(HWND window, LPCWSTR app_name, LPCWSTR id_list)
{
    (void)window, (void)app_name, (void)id_list;
    return E_NOTIMPL;
}

/* bcrypt.dll */
__declspec(dllexport) LONG WINAPI BCryptOpenAlgorithmProvider(void** algorithm, LPCWSTR id, LPCWSTR implementation,
                                                              ULONG flags)
{
    (void)algorithm, (void)id, (void)implementation, (void)flags;
    /* The caller's handle is not set, so it must go by the status. */
    return STATUS_NOT_SUPPORTED;
}

__declspec(dllexport) LONG WINAPI BCryptGetProperty(void* object, LPCWSTR property, PUCHAR output, ULONG size,
                                                    ULONG* result, ULONG flags)
{
    (void)object, (void)property, (void)output, (void)size, (void)result, (void)flags;
    return STATUS_NOT_SUPPORTED;
}

__declspec(dllexport) LONG WINAPI BCryptCloseAlgorithmProvider(void* algorithm, ULONG flags)
{
    (void)algorithm, (void)flags;
    /* Success, as there is nothing to release: the open call above never gives out a provider. */
    return 0;
}

/* The unused parameters must stay: with WINAPI on 32-bit x86 the called function takes its
   arguments off the stack, so a shorter list would upset the caller's stack. */
__declspec(dllexport) LONG WINAPI BCryptCreateHash(void* algorithm, void** hash, PUCHAR object, ULONG object_size,
                                                   PUCHAR secret, ULONG secret_size, ULONG flags)
{
    (void)algorithm, (void)hash, (void)object, (void)object_size, (void)secret, (void)secret_size, (void)flags;
    return STATUS_NOT_SUPPORTED;
}

__declspec(dllexport) LONG WINAPI BCryptHashData(void* hash, PUCHAR input, ULONG size, ULONG flags)
{
    (void)hash, (void)input, (void)size, (void)flags;
    return STATUS_NOT_SUPPORTED;
}

__declspec(dllexport) LONG WINAPI BCryptFinishHash(void* hash, PUCHAR output, ULONG size, ULONG flags)
{
    (void)hash, (void)output, (void)size, (void)flags;
    return STATUS_NOT_SUPPORTED;
}

__declspec(dllexport) LONG WINAPI BCryptDestroyHash(void* hash)
{
    (void)hash;
    return 0;
}

__declspec(dllexport) LONG WINAPI BCryptHash(void* algorithm, PUCHAR secret, ULONG secret_size, PUCHAR input,
                                             ULONG input_size, PUCHAR output, ULONG output_size)
{
    (void)algorithm, (void)secret, (void)secret_size, (void)input, (void)input_size, (void)output, (void)output_size;
    /* The output buffer keeps whatever it held; no digest is written. */
    return STATUS_NOT_SUPPORTED;
}

/* secur32.dll: the SSPI functions that libpq calls */
__declspec(dllexport) LONG WINAPI AcquireCredentialsHandleA(char* principal, char* package, ULONG use, void* logon_id,
                                                            void* auth_data, void* get_key, void* get_key_argument,
                                                            void* credential, void* expiry)
{
    (void)principal, (void)package, (void)use, (void)logon_id, (void)auth_data, (void)get_key,
        (void)get_key_argument, (void)credential, (void)expiry;
    /* sspi_system_folder_test.cpp expects SEC_E_SECPKG_NOT_FOUND for its made-up package, so this
       different answer shows that the call landed here. */
    return SEC_E_UNSUPPORTED_FUNCTION;
}

__declspec(dllexport) LONG WINAPI InitializeSecurityContextA(void* credential, void* context, char* target,
                                                             ULONG requirements, ULONG reserved1,
                                                             ULONG data_representation, void* input, ULONG reserved2,
                                                             void* new_context, void* output, ULONG* attributes,
                                                             void* expiry)
{
    (void)credential, (void)context, (void)target, (void)requirements, (void)reserved1, (void)data_representation,
        (void)input, (void)reserved2, (void)new_context, (void)output, (void)attributes, (void)expiry;
    return SEC_E_UNSUPPORTED_FUNCTION;
}

__declspec(dllexport) LONG WINAPI FreeCredentialsHandle(void* credential)
{
    (void)credential;
    /* Fails too, unlike the BCrypt close and destroy functions above, so that even a release call
       tells this DLL from the system's. */
    return SEC_E_UNSUPPORTED_FUNCTION;
}

__declspec(dllexport) LONG WINAPI DeleteSecurityContext(void* context)
{
    (void)context;
    return SEC_E_UNSUPPORTED_FUNCTION;
}

__declspec(dllexport) LONG WINAPI FreeContextBuffer(void* buffer)
{
    (void)buffer;
    return SEC_E_UNSUPPORTED_FUNCTION;
}
