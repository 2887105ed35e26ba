#pragma once

namespace ferrolia {

// The rendering workarounds of WebKitGTK and GTK on Linux, set in the environment before GTK and
// the web view start (each only when the user has not set the variable). See the source for why
// each exists and when it can go.
void appliquerContournementsRendu();

}  // namespace ferrolia
