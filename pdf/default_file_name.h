#pragma once

#include <string>

namespace ostrel::scrivel {

// Where a printer object writes when nobody sets FileName: "qmpdf.pdf" in the
// program's data folder ($OSTREL2_HOME if set, else $XDG_DATA_HOME/Ostrel2,
// else ~/.local/share/Ostrel2). The folder is not created here.
std::string defaultPdfFileName();

}  // namespace ostrel::scrivel
