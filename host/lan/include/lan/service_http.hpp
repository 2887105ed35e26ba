// The network side of the service: the listener, the connections and the LAN address.
// Connections are carried by non-blocking I/O on a few threads, so a client that has not sent
// a whole request holds no thread; their number, their reading time and the memory of their
// unfinished bodies are bounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace lan {

class WifiRuntime;

class ServiceHttp {
  public:
    explicit ServiceHttp(WifiRuntime& runtime);
    ~ServiceHttp();
    ServiceHttp(const ServiceHttp&) = delete;
    ServiceHttp& operator=(const ServiceHttp&) = delete;

    // Listens on 0.0.0.0 at the first free port of port..port+9 (never beyond 65 534), else on
    // a port chosen by the system. Gives the bound port or the command's error text.
    std::variant<std::uint16_t, std::string> ouvrir(std::uint16_t port, std::uint16_t prefere = 0);

    // Starts accepting on the opened listener; the running flag must already be set.
    void accepter();

    // Closes the listener and returns once it is closed; requests being answered finish.
    void fermer();

    std::size_t connexionsOuvertes() const { return ouvertes_.load(); }
    std::size_t octetsCorpsEnAttente() const;
    // Bytes of answers being sent that are theirs alone (shared files and snapshot ends apart).
    std::size_t octetsReponsesEnAttente() const;

    struct Moteur;

  private:
    WifiRuntime& runtime_;
    std::atomic<std::size_t> ouvertes_{0};
    std::unique_ptr<Moteur> moteur_;
};

// The address other machines of the network reach this one at; "127.0.0.1" without network.
std::string adresseLan();

}  // namespace lan
