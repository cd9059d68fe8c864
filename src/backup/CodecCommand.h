#pragma once

#include <QStringList>

class QTextStream;

namespace halvern {

// `halvern codec encode IN OUT` and `halvern codec decode IN OUT`: the bare backup codec on any
// file, for inspecting and scripting. `args` are the words after "codec". Decoding only writes OUT;
// it never touches the database. Returns the process exit code: 0 done, 1 failed, 2 bad usage.
int runCodecCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace halvern
