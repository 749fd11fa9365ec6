#include "engine/QObjektInspektor.h"

TQObjektInspektorForm QObjektInspektorForm;
