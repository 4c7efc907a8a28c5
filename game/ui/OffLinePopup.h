// OffLinePopup: set-up of an offline match of two to four people sharing the
// device (stored choices `offlinePlayerNum` and `offlineMapNum`). Opened by the main menu.
#pragma once

#include "game/ui/SetupPopupBase.h"

class OffLinePopup : public SetupPopupBase {
public:
    [[nodiscard]] static OffLinePopup* create();

protected:
    int Mode() const override { return GAMEMODE_OFFLINE; }
    std::string TitleFile() const override { return "setup/text_offline.webp"; }
    std::string CountFile(int index) const override;
    int FirstCount() const override { return 2; }
    int& StoredCount() const override;
    int& StoredMap() const override;
    MatchSetup SetupFor(int count) const override;
    // Writes the set-up of an offline match, saves the profile and starts the match.
    void StartMatch() override;
};
