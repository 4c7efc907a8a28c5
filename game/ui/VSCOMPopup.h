// VSCOMPopup: set-up of a match against one to three computer players
// (stored choices `vsComNum` and `vsComMapNum`). Opened by the main menu.
#pragma once

#include "game/ui/SetupPopupBase.h"

class VSCOMPopup : public SetupPopupBase {
public:
    [[nodiscard]] static VSCOMPopup* create();

protected:
    int Mode() const override { return GAMEMODE_VSCOM; }
    std::string TitleFile() const override { return "setup/text_computer.webp"; }
    std::string CountFile(int index) const override;
    int FirstCount() const override { return 1; }
    int& StoredCount() const override;
    int& StoredMap() const override;
    MatchSetup SetupFor(int count) const override;
    // Writes the set-up of a vs-computer match, saves the profile and starts the match.
    void StartMatch() override;
};
