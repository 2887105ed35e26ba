/*
 * Finds a child process by name and checks whether a process is alive, by reading the "stat" files
 * under the given proc folder. Both queries go through lireEtat, which gives nothing for a file it
 * can't read or parse, so a process that ends in the middle of a scan is simply passed over.
 */
#include "processus_enfants.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace ferrolia {

namespace {

struct Etat {
    std::string nom;
    char etat = '?';
    int parent = -1;
};

// "pid (comm) state ppid ...": the command name may hold spaces and parentheses, so the fields
// are read after its last ")".
std::optional<Etat> lireEtat(const std::filesystem::path& fichier) {
    std::ifstream entree(fichier);
    if (!entree) return std::nullopt;
    const std::string ligne((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
    const auto ouverture = ligne.find('(');
    const auto fermeture = ligne.rfind(')');
    if (ouverture == std::string::npos || fermeture == std::string::npos || fermeture < ouverture ||
        fermeture + 4 > ligne.size())
        return std::nullopt;
    Etat etat;
    // For "1234 (Web Content) S 1200 1", "(" is at 5 and ")" at 17: the name is the 11 characters
    // between, the state is at 19 and the parent's number starts at 21.
    etat.nom = ligne.substr(ouverture + 1, fermeture - ouverture - 1);
    etat.etat = ligne[fermeture + 2];
    const auto debut = fermeture + 4;
    const auto fin = ligne.find(' ', debut);
    const std::string_view champ(ligne.data() + debut,
                                 (fin == std::string::npos ? ligne.size() : fin) - debut);
    if (std::from_chars(champ.data(), champ.data() + champ.size(), etat.parent).ec != std::errc())
        return std::nullopt;
    return etat;
}

}  // namespace

// Looks at direct children only and returns the first match in directory order. Linux keeps 15
// characters of a program's name here, so a longer prefix finds nothing.
std::optional<int> processusEnfantNomme(int parent, std::string_view prefixe,
                                        const std::filesystem::path& proc) {
    std::error_code erreur;
    for (std::filesystem::directory_iterator it(proc, erreur), fin; !erreur && it != fin;
         it.increment(erreur)) {
        const std::string nom = it->path().filename().string();
        int pid = 0;
        // The whole name must be a number, which skips entries such as "self" or "meminfo".
        if (std::from_chars(nom.data(), nom.data() + nom.size(), pid).ptr != nom.data() + nom.size())
            continue;
        const auto etat = lireEtat(it->path() / "stat");
        // A zombie has ended but stays listed until its parent collects it.
        if (etat && etat->parent == parent && etat->etat != 'Z' && etat->nom.starts_with(prefixe))
            return pid;
    }
    return std::nullopt;
}

bool processusEnVie(int pid, const std::filesystem::path& proc) {
    const auto etat = lireEtat(proc / std::to_string(pid) / "stat");
    return etat && etat->etat != 'Z' && etat->etat != 'X';
}

}  // namespace ferrolia
