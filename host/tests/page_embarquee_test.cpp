/*
 * Compares the page files embedded in the program with the built folder they come from, then
 * checks path lookup and the MIME type derived from a file name.
 */
#include "page_embarquee.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "type_mime.hpp"

namespace {

namespace fs = std::filesystem;

std::string lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    std::stringstream contenu;
    contenu << f.rdbuf();
    return contenu.str();
}

TEST(PageEmbarquee, ChaqueFichierDeLaPageConstruiteEstRestitueALIdentique) {
    std::size_t compte = 0;
    for (const auto& entree : fs::recursive_directory_iterator(FERROLIA_DIST)) {
        if (!entree.is_regular_file()) continue;
        ++compte;
        // generic_string gives forward slashes on every platform, which is the form the lookup
        // expects.
        const std::string relatif = fs::relative(entree.path(), FERROLIA_DIST).generic_string();
        const ferrolia::FichierEmbarque* fichier = ferrolia::trouverFichierEmbarque(relatif);
        ASSERT_NE(fichier, nullptr) << relatif;
        EXPECT_EQ(ferrolia::decompresser(*fichier), lire(entree.path())) << relatif;
        EXPECT_EQ(fichier->typeMime, ferrolia::typeMimePourChemin(relatif));
    }
    // The loop finds files missing from the embedded set; equal counts also rule out embedded
    // files that no longer exist in the folder.
    EXPECT_EQ(compte, ferrolia::fichiersEmbarques().size());
}

TEST(PageEmbarquee, LaRacineDesigneLaPageDEntree) {
    for (const char* chemin : {"", "/", "/index.html"}) {
        const auto* fichier = ferrolia::trouverFichierEmbarque(chemin);
        ASSERT_NE(fichier, nullptr) << chemin;
        EXPECT_EQ(fichier->chemin, "index.html");
        EXPECT_EQ(fichier->typeMime, "text/html; charset=utf-8");
    }
    // The path is not normalised: ".." is not resolved to the root, so the lookup finds nothing.
    EXPECT_EQ(ferrolia::trouverFichierEmbarque("/../index.html"), nullptr);
    EXPECT_EQ(ferrolia::trouverFichierEmbarque("absent.js"), nullptr);
}

TEST(TypeMime, ChaqueReponseNommeUnType) {
    // The extension matches whatever its case, so ".JS" counts as JavaScript.
    EXPECT_EQ(ferrolia::typeMimePourChemin("assets/index-x.JS"), "text/javascript; charset=utf-8");
    EXPECT_EQ(ferrolia::typeMimePourChemin("icones/a.svg"), "image/svg+xml");
    // The only dot is in the folder name, which must not be taken for an extension, so the generic
    // type is returned.
    EXPECT_EQ(ferrolia::typeMimePourChemin("a.b/sans-extension"), "application/octet-stream");
}

}  // namespace
