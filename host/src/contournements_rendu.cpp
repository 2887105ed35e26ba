// Rendering workarounds of WebKitGTK 2.50 and GTK 3, as Debian 12 ships them. Each is an
// environment variable read by GTK or by WebKit's helper processes; a value the user set wins, and
// programs opened for the user do not inherit ours (poserReglageEnvironnement).

#include "contournements_rendu.hpp"

#include <glib.h>

#include "plateforme.hpp"

namespace ferrolia {

void appliquerContournementsRendu() {
    // WebKit's DMABUF renderer costs about 70 MiB more in the web process and a slower cold start,
    // with nothing visible gained for this page. Can go when that renderer's cost falls (measure
    // with bench/hote-bench.ts --variantes).
    poserReglageEnvironnement("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    if (g_strcmp0(g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "1") != 0) return;

    // Without that renderer the page is drawn in software and nothing in this process draws with
    // OpenGL, yet GTK probes GLX when it starts, and WebKit opens an EGL display here only to name
    // a render device for the page: each loads Mesa with LLVM into this process (about 10 MiB, and
    // the probe delays the window). A device that does not exist names none without asking EGL;
    // the web process opens its own display as before. Both go with the variable above.
    poserReglageEnvironnement("GDK_GL", "disable");
    poserReglageEnvironnement("WEBKIT_WEB_RENDER_DEVICE_FILE", "/nonexistent");
}

}  // namespace ferrolia
