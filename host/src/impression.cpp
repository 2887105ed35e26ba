/*
 * Translates the page's orientation word and gives the margin that goes with it.
 */
#include "impression.hpp"

namespace ferrolia {

// Case counts: "Portrait" gives nullopt.
std::optional<OrientationPage> lireOrientationPage(std::string_view texte) {
    if (texte == "portrait") return OrientationPage::Portrait;
    if (texte == "landscape") return OrientationPage::Paysage;
    return std::nullopt;
}

std::string texteOrientationRefusee() {
    return "Orientation refusée : « portrait » ou « landscape » attendu";
}

// Applied to all four sides by mettreEnPageA4.
double margePageMm(OrientationPage orientation) {
    return orientation == OrientationPage::Paysage ? 10.0 : 12.0;
}

}  // namespace ferrolia
