#pragma once

#include <filesystem>
#include <optional>

namespace ferrolia {

// One running program per user data folder: two windows on one database fail each other's saves,
// two LAN services on one state file remove each other's logs. The first start holds a lock in the
// data folder (the system releases it when the holder ends, however it ends) and listens beside
// it; a later start asks that window to come to the front and leaves.
class InstanceUnique {
  public:
    // This process holds the lock: it is the one. Nothing when another process holds it; that one
    // has been asked to show its window (when it could be reached).
    static std::optional<InstanceUnique> prendre(const std::filesystem::path& dossier);

    InstanceUnique(InstanceUnique&& autre) noexcept;
    InstanceUnique& operator=(InstanceUnique&& autre) noexcept;
    InstanceUnique(const InstanceUnique&) = delete;
    ~InstanceUnique();

    // Readable when a later start asks for the window (-1 when nothing listens).
    int ecoute() const { return ecoute_; }
    // Takes that request.
    void accepterDemande() const;

  private:
    InstanceUnique(int verrou, int ecoute) : verrou_(verrou), ecoute_(ecoute) {}
    int verrou_ = -1;
    int ecoute_ = -1;
};

}  // namespace ferrolia
