#include "menus/Face.h"
