#pragma once

// The whole object model in one include.
#include "visio/Application.h"
#include "visio/Cell.h"
#include "visio/Constants.h"
#include "visio/Document.h"
#include "visio/Error.h"
#include "visio/Layer.h"
#include "visio/Page.h"
#include "visio/Shape.h"
#include "visio/Window.h"
