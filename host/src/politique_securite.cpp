#include "coquille.hpp"

namespace ferrolia {

// Own origin plus inline and evaluated code (the PDF library needs both), data: and blob: for
// generated files, and plain http on loopback for the owner's LAN service. Nothing else.
std::string_view politiqueSecuriteContenu() {
    return "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
           "img-src 'self' data: blob:; "
           "font-src 'self' data:; "
           "connect-src 'self' http://127.0.0.1:* http://localhost:*";
}

}  // namespace ferrolia
