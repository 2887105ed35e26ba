/*
 * Gives a test its own randomly named folder for as long as the object lives.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class DossierTemporaire {
  public:
    DossierTemporaire() {
        std::random_device alea;
        chemin_ = std::filesystem::temp_directory_path() /
                  ("ferrolia-test-" + std::to_string(alea()) + std::to_string(alea()));
        std::filesystem::create_directories(chemin_);
    }
    ~DossierTemporaire() {
        // The error_code overload keeps a failed removal from throwing, which would end the
        // program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(chemin_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;

    const std::filesystem::path& chemin() const { return chemin_; }

  private:
    std::filesystem::path chemin_;
};
