// Build step: compresses every file of the built page (Vite's dist/ folder) into a C++ source that
// is compiled into the host, so the window never reads the page from disk.
// Usage: embarquer_page <dossier dist> <fichier .cpp produit>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "type_mime.hpp"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as bytes and throws when it cannot be opened. The test is on the input
// stream because copying an empty file sets the fail bit of the output stream only, so an empty
// file correctly gives an empty string.
std::string lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    std::ostringstream contenu;
    contenu << f.rdbuf();
    if (!f) throw std::runtime_error("lecture impossible : " + chemin.string());
    return contenu.str();
}

// Compresses in a single deflate call. The gzip header zlib writes by default has no file name and
// a zero time, so the same bytes give the same output from one run to the next, which the
// comparison with the existing source in main relies on.
std::string compresserGzip(const std::string& octets) {
    z_stream flux{};
    // 16 + MAX_WBITS: gzip wrapper, so the LAN service can send it as Content-Encoding: gzip.
    if (deflateInit2(&flux, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib indisponible");
    // deflateBound gives the worst case for this stream, so one Z_FINISH call has room to reach
    // Z_STREAM_END; another status means the output is incomplete.
    std::string sortie(deflateBound(&flux, octets.size()) + 32, '\0');
    // zlib declares its input pointer non-const but does not write through it.
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
    flux.avail_in = static_cast<uInt>(octets.size());
    flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    const int etat = deflate(&flux, Z_FINISH);
    sortie.resize(flux.total_out);
    // Released before the status is tested, so the throw below does not leak the zlib state.
    deflateEnd(&flux);
    if (etat != Z_STREAM_END) throw std::runtime_error("compression incomplète");
    return sortie;
}

// Octal escapes always have three digits, so a following digit can never join them.
void ecrireLitteral(std::ostream& out, const std::string& octets) {
    out << "\n    \"";
    int colonne = 0;
    for (unsigned char c : octets) {
        // Adjacent literals are joined by the compiler, so a long array can span many lines. The
        // test comes before a whole character or escape, so an escape is never split; a line can
        // reach 99 columns.
        if (colonne >= 96) {
            out << "\"\n    \"";
            colonne = 0;
        }
        // "?" is escaped too, so that two of them in the data cannot begin a trigraph.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out << static_cast<char>(c);
            colonne += 1;
        } else {
            // Two bits, then three, then three: 0x8B is 139, giving 2, 1 and 3, written \213.
            const char chiffres[] = {'\\', static_cast<char>('0' + (c >> 6)),
                                     static_cast<char>('0' + ((c >> 3) & 7)),
                                     static_cast<char>('0' + (c & 7))};
            out.write(chiffres, 4);
            colonne += 4;
        }
    }
    out << "\"";
}

// For paths placed between quotes in the table; only the quote and the backslash need a prefix
// there.
std::string echapperChaine(const std::string& texte) {
    std::string sortie;
    for (char c : texte) {
        if (c == '"' || c == '\\') sortie.push_back('\\');
        sortie.push_back(c);
    }
    return sortie;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage : embarquer_page <dossier dist> <fichier .cpp>\n";
        return 2;
    }
    const fs::path dist = argv[1];
    const fs::path sortie = argv[2];
    // Tested before the walk so that an unbuilt page gets its own message. It also ensures at
    // least one file, since the generated array may not be empty.
    if (!fs::is_regular_file(dist / "index.html")) {
        std::cerr << "ERREUR : la page construite est introuvable ("
                  << (dist / "index.html").string()
                  << " manque). Construisez-la d'abord avec « npx vite build », ou indiquez son "
                     "dossier avec -DFERROLIA_DIST=<dossier>.\n";
        return 1;
    }

    try {
        std::vector<fs::path> fichiers;
        for (const auto& entree : fs::recursive_directory_iterator(dist))
            if (entree.is_regular_file()) fichiers.push_back(entree.path());
        // The order of a directory walk is unspecified. Sorting keeps the numbering and the
        // generated text the same between runs.
        std::ranges::sort(fichiers);

        std::ostringstream code;
        code << "// Généré par host/outils/embarquer_page.cpp depuis la page construite : ne pas "
                "modifier.\n#include \"page_embarquee.hpp\"\n\nnamespace ferrolia {\nnamespace {\n";
        // The rows are gathered apart because they name the data arrays, which must all be
        // declared before the table.
        std::ostringstream table;
        std::size_t totalCompresse = 0;
        for (std::size_t i = 0; i < fichiers.size(); ++i) {
            // Relative to the page folder and with forward slashes on every platform.
            const std::string relatif = fs::relative(fichiers[i], dist).generic_string();
            const std::string octets = lire(fichiers[i]);
            const std::string gzip = compresserGzip(octets);
            totalCompresse += gzip.size();
            code << "constexpr char donnees" << i << "[] =";
            ecrireLitteral(code, gzip);
            code << ";\n";
            // A row holds the path, the MIME type, the compressed bytes and the original size. The
            // length is given explicitly because gzip data may contain NUL bytes and the literal
            // adds one at its end.
            table << "    {\"" << echapperChaine(relatif) << "\", \""
                  << ferrolia::typeMimePourChemin(relatif) << "\", std::string_view(donnees" << i
                  << ", " << gzip.size() << "), " << octets.size() << "},\n";
        }
        code << "constexpr FichierEmbarque FICHIERS[] = {\n"
             << table.str() << "};\n}  // namespace\n\n"
             << "std::span<const FichierEmbarque> fichiersEmbarques() { return FICHIERS; }\n\n"
             << "}  // namespace ferrolia\n";

        // Rewrite only on change, so an unchanged page does not recompile the host.
        const std::string nouveau = code.str();
        // Existence is tested first because lire throws on a file that is absent.
        if (!fs::exists(sortie) || lire(sortie) != nouveau) {
            const fs::path temporaire = sortie.string() + ".tmp";
            // The unnamed stream is closed at the end of this statement, so the text is flushed
            // before the rename puts it in place.
            std::ofstream(temporaire, std::ios::binary) << nouveau;
            fs::rename(temporaire, sortie);
        }
        std::cout << "Page embarquée : " << fichiers.size() << " fichiers, " << totalCompresse
                  << " octets compressés.\n";
    } catch (const std::exception& e) {
        std::cerr << "ERREUR : embarquement de la page impossible : " << e.what() << "\n";
        return 1;
    }
    return 0;
}
