#include "FormFactory.h"

#include "tarnwick/forms/Always.h"
#include "tarnwick/forms/Comment.h"
#include "tarnwick/forms/Form2.h"
#include "tarnwick/forms/Form3.h"
#include "tarnwick/forms/Form6.h"
#include "tarnwick/forms/Startup.h"
#include "tarnwick/forms/frmExtended.h"
#include "tarnwick/forms/frmOptions.h"
#include "tarnwick/forms/frmPref.h"
#include "tarnwick/forms/frmRecurse.h"
#include "tarnwick/forms/frmUnzipOpt.h"
#include "tarnwick/forms/frmZip.h"

QStringList formNames()
{
    return {"Form2",      "Form3",   "frmUnzipOpt", "Always", "frmZip",  "frmRecurse",
            "frmOptions", "frmPref", "Comment",     "Form6",  "Startup", "frmExtended"};
}

std::unique_ptr<QWidget> makeForm(const QString &name, QWidget *parent)
{
    if (name == "Form2")
        return std::make_unique<Form2>(parent);
    if (name == "Form3")
        return std::make_unique<Form3>(parent);
    if (name == "frmUnzipOpt")
        return std::make_unique<frmUnzipOpt>(parent);
    if (name == "Always")
        return std::make_unique<Always>(parent);
    if (name == "frmZip")
        return std::make_unique<frmZip>(parent);
    if (name == "frmRecurse")
        return std::make_unique<frmRecurse>(parent);
    if (name == "frmOptions")
        return std::make_unique<frmOptions>(parent);
    if (name == "frmPref")
        return std::make_unique<frmPref>(parent);
    if (name == "Comment")
        return std::make_unique<Comment>(parent);
    if (name == "Form6")
        return std::make_unique<Form6>(parent);
    if (name == "Startup")
        return std::make_unique<Startup>(parent);
    if (name == "frmExtended")
        return std::make_unique<frmExtended>(parent);
    return nullptr;
}
