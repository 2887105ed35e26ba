// The few socket calls the tests make on both systems: Winsock spells some of them apart
// (closesocket, WSAPoll, no MSG_NOSIGNAL). Sockets are ints in the tests; Winsock's handles fit.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstddef>

namespace lan::test {

#ifdef _WIN32
using TailleAdresse = int;
inline int fermerSocket(int fd) {
    return ::closesocket(static_cast<SOCKET>(fd));
}
inline int socketTcp() {
    return static_cast<int>(::socket(AF_INET, SOCK_STREAM, 0));
}
inline int envoyer(int fd, const char* octets, std::size_t n) {
    return ::send(static_cast<SOCKET>(fd), octets, static_cast<int>(n), 0);
}
inline int recevoir(int fd, char* octets, std::size_t n) {
    return ::recv(static_cast<SOCKET>(fd), octets, static_cast<int>(n), 0);
}
// Readable within `ms` milliseconds (data, end of stream or reset).
inline bool lisible(int fd, int ms) {
    WSAPOLLFD p{static_cast<SOCKET>(fd), POLLRDNORM, 0};
    return ::WSAPoll(&p, 1, ms) > 0;
}
inline int fermerEcriture(int fd) {
    return ::shutdown(static_cast<SOCKET>(fd), SD_SEND);
}
#else
using TailleAdresse = socklen_t;
inline int fermerSocket(int fd) {
    return ::close(fd);
}
inline int socketTcp() {
    return ::socket(AF_INET, SOCK_STREAM, 0);
}
inline int envoyer(int fd, const char* octets, std::size_t n) {
    return static_cast<int>(::send(fd, octets, n, MSG_NOSIGNAL));
}
inline int recevoir(int fd, char* octets, std::size_t n) {
    return static_cast<int>(::recv(fd, octets, n, 0));
}
inline bool lisible(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}
inline int fermerEcriture(int fd) {
    return ::shutdown(fd, SHUT_WR);
}
#endif

}  // namespace lan::test
