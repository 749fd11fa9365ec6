#include "engine/QSoundManagement.h"

TQSoundManagementForm QSoundManagementForm;
