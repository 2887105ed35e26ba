#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace ferrolia {

enum class OrientationPage { Portrait, Paysage };

// The orientation of the next print, told by the page just before it prints. Written by a
// command handler, read by the window's print signal: one atomic value.
class ReglageImpression {
  public:
    void definir(OrientationPage orientation) {
        paysage_.store(orientation == OrientationPage::Paysage);
    }
    OrientationPage orientation() const {
        return paysage_.load() ? OrientationPage::Paysage : OrientationPage::Portrait;
    }

  private:
    std::atomic<bool> paysage_{false};
};

// "portrait" or "landscape", exactly; anything else is refused.
std::optional<OrientationPage> lireOrientationPage(std::string_view texte);

std::string texteOrientationRefusee();

// Margins of the printable page in millimetres (the view ignores the page's own rule).
double margePageMm(OrientationPage orientation);

}  // namespace ferrolia
