#include "lan/lecture_snapshot.hpp"

#include <cstring>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

#include "lan/routes.hpp"

namespace lan {

namespace {

using json = nlohmann::json;

// Below this, a second thread costs more than it saves.
constexpr std::size_t TAILLE_PARTAGE = std::size_t{1} << 18;

struct Curseur {
    std::string_view texte;
    std::size_t i = 0;

    bool fini() const { return i >= texte.size(); }
    char courant() const { return texte[i]; }
    void espaces() {
        while (!fini() && (courant() == ' ' || courant() == '\t' || courant() == '\n' ||
                           courant() == '\r'))
            ++i;
    }
    // Over one string, from its opening quote; false when it does not end. Most of a snapshot's
    // bytes are in strings: their closing quote is looked for with memchr.
    bool passerChaine() {
        const std::size_t contenu = i + 1;
        for (std::size_t depuis = contenu;;) {
            const void* trouve = std::memchr(texte.data() + depuis, '"', texte.size() - depuis);
            if (trouve == nullptr) return false;
            const std::size_t guillemet = static_cast<const char*>(trouve) - texte.data();
            std::size_t barres = 0;  // an odd number of backslashes escapes the quote
            while (guillemet - barres > contenu && texte[guillemet - barres - 1] == '\\') ++barres;
            depuis = guillemet + 1;
            if (barres % 2 == 0) {
                i = depuis;
                return true;
            }
        }
    }
    // Over one value; whether it is valid JSON is left to the reader.
    bool passerValeur() {
        if (fini()) return false;
        if (courant() == '"') return passerChaine();
        if (courant() != '{' && courant() != '[') {
            while (!fini() && courant() != ',' && courant() != '}' && courant() != ']' &&
                   courant() != ' ' && courant() != '\t' && courant() != '\n' && courant() != '\r')
                ++i;
            return true;
        }
        std::size_t profondeur = 0;
        while (!fini()) {
            if (courant() == '"') {
                if (!passerChaine()) return false;
                continue;
            }
            const char c = texte[i++];
            if (c == '{' || c == '[') {
                ++profondeur;
            } else if ((c == '}' || c == ']') && --profondeur == 0) {
                return true;
            }
        }
        return false;
    }
};

struct Membre {
    std::string cle;
    std::string_view valeur;
    json lu;  // the value once read
};

// The members of the object at the cursor, each value as its text; nullopt for any other shape.
std::optional<std::vector<Membre>> membres(Curseur& c) {
    c.espaces();
    if (c.fini() || c.courant() != '{') return std::nullopt;
    ++c.i;
    std::vector<Membre> liste;
    c.espaces();
    if (!c.fini() && c.courant() == '}') {
        ++c.i;
        return liste;
    }
    for (;;) {
        c.espaces();
        if (c.fini() || c.courant() != '"') return std::nullopt;
        std::size_t debut = c.i;
        if (!c.passerChaine()) return std::nullopt;
        const json cle = json::parse(c.texte.substr(debut, c.i - debut), nullptr, false);
        if (!cle.is_string()) return std::nullopt;
        c.espaces();
        if (c.fini() || c.courant() != ':') return std::nullopt;
        ++c.i;
        c.espaces();
        debut = c.i;
        if (!c.passerValeur()) return std::nullopt;
        liste.push_back({cle.get<std::string>(), c.texte.substr(debut, c.i - debut), {}});
        c.espaces();
        if (c.fini()) return std::nullopt;
        const char separateur = c.texte[c.i++];
        if (separateur == '}') return liste;
        if (separateur != ',') return std::nullopt;
    }
}

// Each value read in turn; false at the first the reader refuses.
bool lireValeurs(const std::vector<Membre*>& membres) {
    for (Membre* m : membres) {
        m->lu = json::parse(m->valeur, nullptr, false);
        if (m->lu.is_discarded()) return false;
    }
    return true;
}

// The snapshot read by parts when it is an object with one "tables" object; nullopt otherwise.
std::optional<json> lireParTables(std::string_view texte) {
    Curseur c{texte};
    auto haut = membres(c);
    if (!haut) return std::nullopt;
    c.espaces();
    if (!c.fini()) return std::nullopt;
    Membre* membreTables = nullptr;
    for (Membre& m : *haut) {
        if (m.cle != "tables") continue;
        if (membreTables != nullptr) return std::nullopt;  // the reader keeps the last: let it
        membreTables = &m;
    }
    if (membreTables == nullptr) return std::nullopt;
    Curseur dansTables{membreTables->valeur};
    auto tables = membres(dansTables);
    if (!tables) return std::nullopt;

    // The tables shared between two threads by size; this one also reads the other members.
    std::vector<Membre*> partages[2];
    std::size_t tailles[2] = {0, 0};
    for (Membre& m : *tables) {
        const int cote = tailles[0] <= tailles[1] ? 0 : 1;
        partages[cote].push_back(&m);
        tailles[cote] += m.valeur.size();
    }
    for (Membre& m : *haut) {
        if (&m != membreTables) partages[1].push_back(&m);
    }
    std::future<bool> autre;
    if (texte.size() >= TAILLE_PARTAGE && !partages[0].empty()) {
        try {
            autre = std::async(std::launch::async, [&] { return lireValeurs(partages[0]); });
        } catch (const std::system_error&) {
            // No thread to spare: both halves are read here.
        }
    }
    const bool ici = lireValeurs(partages[1]);
    const bool lu = (autre.valid() ? autre.get() : lireValeurs(partages[0])) && ici;
    if (!lu) return std::nullopt;

    // Later members of the same name replace earlier ones, as in one reading.
    json lesTables = json::object();
    for (Membre& m : *tables) lesTables[m.cle] = std::move(m.lu);
    membreTables->lu = std::move(lesTables);
    json snapshot = json::object();
    for (Membre& m : *haut) snapshot[m.cle] = std::move(m.lu);
    return snapshot;
}

}  // namespace

std::variant<json, std::string> lireSnapshotJson(std::string_view texte) {
    if (!profondeurAcceptable(texte, 512)) return std::string("profondeur d'imbrication excessive");
    if (auto parTables = lireParTables(texte)) return std::move(*parTables);
    try {
        return json::parse(texte);
    } catch (const json::exception& e) {
        return std::string(e.what());
    }
}

}  // namespace lan
