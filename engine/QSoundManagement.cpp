#include "engine/QSoundManagement.h"

#include "engine/QCryptedFilenames.h"
#include "engine/QSound.h"

TQSoundManagementForm QSoundManagementForm;

void TQSoundManagementForm::ActionScript_PlayMusic(const std::string& name) {
    QSound::PlayMusic(QCryptedFilenames::MapFileName("music\\" + name), QSound::Music1, QSound::Music2,
                      QSound::MusicVolume, 0);
}
