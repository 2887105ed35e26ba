// Which names a request may be addressed to. A hostile site whose name a resolver rebinds to the
// owner's address sends its own name: refused (421), so its pages can read nothing from here.
#pragma once

#include <string_view>

namespace lan {

// A Host value ("name[:port]") naming an IP address literal, "localhost", or a name under the
// reserved ".test" domain (which no public resolver serves; tests use collab.test).
bool estHoteAccepte(std::string_view hote);

}  // namespace lan
