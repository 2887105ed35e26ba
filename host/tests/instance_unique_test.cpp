/*
 * Checks that one data folder has one running instance. Taking the folder gives an object that
 * holds a lock and listens for requests; a later attempt gets nothing, but wakes the holder. The
 * lock must go with its holder, whether that is destroyed or killed.
 */
#include "instance_unique.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dossier_temporaire.hpp"

namespace ferrolia {
namespace {

// A timeout (0) and a poll error (-1) both count as not readable.
bool lisible(int fd, int delaiMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, delaiMs) == 1;
}

TEST(InstanceUnique, UnDeuxiemeDemarrageDemandeLaFenetreEtCedeLaPlace) {
    DossierTemporaire dossier;
    auto premiere = InstanceUnique::prendre(dossier.chemin());
    ASSERT_TRUE(premiere);
    ASSERT_GE(premiere->ecoute(), 0);
    EXPECT_FALSE(lisible(premiere->ecoute(), 0));

    EXPECT_FALSE(InstanceUnique::prendre(dossier.chemin()));
    EXPECT_TRUE(lisible(premiere->ecoute(), 2000));  // asked to come to the front
    premiere->accepterDemande();

    // Another data folder is another program's.
    DossierTemporaire autre;
    EXPECT_TRUE(InstanceUnique::prendre(autre.chemin()));

    // The holder must be destroyed before the next attempt, which would otherwise be turned away.
    premiere.reset();
    EXPECT_TRUE(InstanceUnique::prendre(dossier.chemin()));
}

// A holder killed without warning leaves the lock free.
TEST(InstanceUnique, VerrouLibereQuandLeDetenteurMeurt) {
    DossierTemporaire dossier;
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        auto instance = InstanceUnique::prendre(dossier.chemin());
        const char pret = instance ? '1' : '0';
        [[maybe_unused]] const auto n = ::write(tube[1], &pret, 1);
        ::pause();
        ::_exit(0);
    }
    char pret = 0;
    // Blocks until the child has tried to take the lock, so the attempt below cannot come too
    // early.
    ASSERT_EQ(::read(tube[0], &pret, 1), 1);
    EXPECT_EQ(pret, '1');
    EXPECT_FALSE(InstanceUnique::prendre(dossier.chemin()));
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    // The child has been reaped by now, and SIGKILL ran none of its destructors: the system itself
    // released the lock.
    EXPECT_TRUE(InstanceUnique::prendre(dossier.chemin()));
    ::close(tube[0]);
    ::close(tube[1]);
}

}  // namespace
}  // namespace ferrolia
