// AcceptEx and GetAcceptExSockaddrs, which Asio calls, taken from the socket's
// provider through WSAIoctl as Winsock documents, rather than imported from
// mswsock.dll: the program then imports only DLLs that Windows always loads
// from the system folder, so a planted mswsock.dll beside it is never loaded.
#include <winsock2.h>
#include <mswsock.h>

namespace {

LPFN_GETACCEPTEXSOCKADDRS get_accept_ex_sockaddrs = nullptr;

template <class Function>
Function Extension(SOCKET socket, GUID id) {
  Function function = nullptr;
  DWORD bytes = 0;
  if (WSAIoctl(socket, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &function, sizeof function, &bytes, nullptr,
               nullptr) != 0) {
    return nullptr;
  }
  return function;
}

}  // namespace

extern "C" BOOL WINAPI AcceptEx(SOCKET listen_socket, SOCKET accept_socket, PVOID buffer, DWORD receive_length,
                                DWORD local_length, DWORD remote_length, LPDWORD received, LPOVERLAPPED overlapped) {
  const auto accept_ex = Extension<LPFN_ACCEPTEX>(listen_socket, WSAID_ACCEPTEX);
  // The addresses of an accepted connection are read with the same provider's function.
  if (get_accept_ex_sockaddrs == nullptr) {
    get_accept_ex_sockaddrs = Extension<LPFN_GETACCEPTEXSOCKADDRS>(listen_socket, WSAID_GETACCEPTEXSOCKADDRS);
  }
  if (accept_ex == nullptr || get_accept_ex_sockaddrs == nullptr) {
    WSASetLastError(WSAEOPNOTSUPP);
    return FALSE;
  }
  return accept_ex(listen_socket, accept_socket, buffer, receive_length, local_length, remote_length, received,
                   overlapped);
}

extern "C" VOID WINAPI GetAcceptExSockaddrs(PVOID buffer, DWORD receive_length, DWORD local_length,
                                            DWORD remote_length, sockaddr** local, LPINT local_size, sockaddr** remote,
                                            LPINT remote_size) {
  // Called only for a connection that AcceptEx accepted, which found the function.
  get_accept_ex_sockaddrs(buffer, receive_length, local_length, remote_length, local, local_size, remote,
                          remote_size);
}
