// Path views of text parameters.

#include "foundation/files/PathName.h"
#include "foundation/params/ParaPathText.h"
#include "foundation/params/Parameter.h"

// A null text counts as an empty path. With both flags set, the file name is taken first and the
// extension is then stripped from that result.
std::string displayPathText(const char* text, bool fileNameOnly, bool noExtension)
{
    PathName_c p(text != nullptr ? text : "");
    if (fileNameOnly)
        p = p.getFileName();
    if (noExtension)
        p = p.stripExtension();
    return p.text();
}

void Parameter_c::setPath(const PathName_c& p)
{
    setString(p.text());
}

void Parameter_c::getPath(PathName_c& out) const
{
    out.assign(getString());
}
