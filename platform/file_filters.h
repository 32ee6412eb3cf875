#pragma once
// How the file dialogs read a request's filter: patterns match names in either case (a
// "*.wfr" filter lists Woofer.WFR, as users of these files expect), and a save may take its
// extension from the filter the user chose.
#include <string>

struct File_Dialog_Request;

// The ';'-separated patterns of one filter entry as space-separated patterns whose letters
// match either case ("*.wfr;*.uba" -> "*.[wW][fF][rR] *.[uU][bB][aA]"). Empty entries go.
std::string Case_Free_Patterns(const std::string& patterns);

// The name a save dialog returns for `path` when the user chose filter `filter_index`: with
// the request's extension_from_filter set and a file name without an extension, the chosen
// filter's first extension in upper case is appended ("Woofer" -> "Woofer.WFR"); a filter
// without a plain extension ("*.*") appends nothing. Otherwise `path` as it is.
std::string Name_With_Filter_Extension(const std::string& path, const File_Dialog_Request& request,
                                       int filter_index);
