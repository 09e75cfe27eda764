#pragma once

// The generated control structures of every form (each form's public `ui`). Include this rather
// than a ui_*.h header: a target of its own would try to generate those from .ui files it lacks.
#include "ui_Always.h"
#include "ui_Comment.h"
#include "ui_Form2.h"
#include "ui_Form3.h"
#include "ui_Form6.h"
#include "ui_Startup.h"
#include "ui_frmExtended.h"
#include "ui_frmOptions.h"
#include "ui_frmPref.h"
#include "ui_frmRecurse.h"
#include "ui_frmUnzipOpt.h"
#include "ui_frmZip.h"
