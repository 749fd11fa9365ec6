// The name table the packer generates from what it stored in Res/.
#pragma once
#include "engine/QCryptedFilenames.h"

extern const TCryptedFilename CryptedFilenameTable[];
extern const int CryptedFilenameTableCount;
