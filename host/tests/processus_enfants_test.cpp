/*
 * Looks up processes in a folder laid out like /proc, filled by hand with the cases a real system
 * rarely offers on demand. One last check reads the real folder.
 */
#include "processus_enfants.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "dossier_temporaire.hpp"

namespace ferrolia {
namespace {

// A process folder of our own: one "stat" line per process.
void processus(const std::filesystem::path& proc, int pid, const std::string& ligne) {
    // The line gives the pid, the name in parentheses, the state, then the parent's pid.
    std::filesystem::create_directories(proc / std::to_string(pid));
    std::ofstream(proc / std::to_string(pid) / "stat") << ligne;
}

TEST(ProcessusEnfants, TrouveLEnfantVivantDontLeNomCommenceParLePrefixe) {
    DossierTemporaire dossier;
    const auto proc = dossier.chemin();
    processus(proc, 10, "10 (ferrolia) S 1 10 10 0");
    processus(proc, 11, "11 (WebKitNetworkPr) Z 10 10 10 0");  // ended, not yet reaped
    processus(proc, 12, "12 (WebKitNetworkPr) S 99 12 12 0");  // another program's
    processus(proc, 13, "13 (WebKitWebProces) S 10 10 10 0");
    processus(proc, 14, "14 (WebKitNetworkPr) S 10 10 10 0");
    processus(proc, 15, "15 (a (b) c) S 10 10 10 0");  // a name with spaces and parentheses
    std::filesystem::create_directories(proc / "self");
    std::filesystem::create_directories(proc / "20");  // no stat file

    // 11 has ended, 12 has parent 99 and 13 has another name, which leaves 14. Linux cuts these
    // names to 15 characters, hence the search by prefix.
    EXPECT_EQ(processusEnfantNomme(10, "WebKitNetwork", proc), 14);
    EXPECT_EQ(processusEnfantNomme(10, "a (b", proc), 15);
    EXPECT_EQ(processusEnfantNomme(10, "Absent", proc), std::nullopt);
    // A missing process folder gives nothing and does not throw.
    EXPECT_EQ(processusEnfantNomme(10, "WebKitNetwork", proc / "absent"), std::nullopt);

    EXPECT_TRUE(processusEnVie(14, proc));
    EXPECT_FALSE(processusEnVie(11, proc));
    // 20 has a folder without a stat file, 21 has no folder; both count as not running.
    EXPECT_FALSE(processusEnVie(20, proc));
    EXPECT_FALSE(processusEnVie(21, proc));
}

TEST(ProcessusEnfants, LitLeVraiDossierDesProcessus) {
    EXPECT_TRUE(processusEnVie(static_cast<int>(::getpid())));
}

}  // namespace
}  // namespace ferrolia
