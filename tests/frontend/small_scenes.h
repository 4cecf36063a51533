#pragma once
#include "support/small_scenes.h"
