#pragma once

#include "impression_ticket.hpp"

namespace ferrolia {

// Receipts printed through GTK's printing: the system's printers (CUPS), a job sent without a
// dialog to a named printer, or the system's print dialog when none is named. Called from the
// command threads; the GTK work runs on the window's main loop, which must be running.
class ImpressionGtk final : public ImpressionSysteme {
  public:
    std::vector<ImprimanteSysteme> imprimantes() override;
    Issue imprimer(const std::string& imprimante, const TravailTicket& travail) override;
};

}  // namespace ferrolia
