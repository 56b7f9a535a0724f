/*
 * Writes the text files that describe a bundle, all from one walk over the design's flat
 * parameters. The same walk numbers the control ports and collects the meters' port indexes, so
 * the manifest and the port list agree. The plug-in's URI goes both into the manifest and beside
 * the binary.
 */
#include "tests/designer/lv2ui/testkit/turtle.h"

#include <fstream>
#include <sstream>

#include "designer/template/lv2ui_host.h"
#include "designer/template/lv2ui_turtle.h"
#include "tests/designer/lv2ui/testkit/reference.h"

namespace zul::test {

bool writeLv2Description(const std::filesystem::path& bundle, const Json& design, const std::string& dspBinary) {
    const std::string uri = plugin::pluginUriOfDesign(design);
    const std::vector<FlatParam> params = flatParamsOf(design);
    std::ostringstream t;
    // Must come before the first number: a locale with a decimal comma would write 0.5 as 0,5,
    // which Turtle reads differently.
    t.imbue(std::locale::classic());
    t << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
         "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
         "@prefix doap: <http://usefulinc.com/ns/doap#> .\n\n";
    t << "<" << uri << ">\n    a lv2:Plugin ;\n    doap:name \"" << dstr(design, "name", "Test") << "\" ;\n"
      << "    lv2:binary <" << dspBinary << "> ;\n    lv2:port ";
    static const char* const audio[] = {"in_l", "in_r", "out_l", "out_r"};
    for (int i = 0; i < 4; ++i)
        t << "[ a lv2:AudioPort , " << (i < 2 ? "lv2:InputPort" : "lv2:OutputPort") << " ; lv2:index " << i
          << " ; lv2:symbol \"" << audio[i] << "\" ; lv2:name \"" << audio[i] << "\" ] ,\n    ";
    t << "[ a lv2:ControlPort , lv2:OutputPort ; lv2:index 4 ; lv2:symbol \"latency\" ; lv2:name \"Latency\" ; "
         "lv2:designation lv2:latency ; lv2:portProperty lv2:reportsLatency , lv2:integer ]";
    std::ostringstream meters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const FlatParam& p = params[i];
        // Meters take a place in the numbering too, so the parameter at flat index 3 is at
        // kFirstParamPort + 3 whatever comes before it.
        const std::size_t port = plugin::kFirstParamPort + i;
        t << " ,\n    [ a lv2:ControlPort , " << (p.isMeter ? "lv2:OutputPort" : "lv2:InputPort") << " ; lv2:index "
          << port << " ; lv2:symbol \"p" << i << "\" ; lv2:name \"p" << i << "\" ; lv2:minimum " << p.min
          << " ; lv2:maximum " << p.max << " ; lv2:default " << p.def << " ]";
        if (p.isMeter) meters << port << "\n";
    }
    t << " .\n\n" << plugin::uiTurtle(uri, "Contents/MacOS/ZUL");

    // The streams create files but not folders, so the bundle's folders must exist already.
    std::ofstream manifest(bundle / "manifest.ttl", std::ios::binary);
    manifest << t.str();
    std::ofstream ports(bundle / "Contents" / "Resources" / "stub-ports.txt", std::ios::binary);
    ports << plugin::kFirstParamPort + params.size() << "\n" << meters.str();
    std::ofstream stubUri((bundle / dspBinary).parent_path() / "stub-uri.txt", std::ios::binary);
    stubUri << uri << "\n";
    // Flushed before the answer, so that a failed write counts as well as a file that did not
    // open.
    return static_cast<bool>(manifest.flush()) && static_cast<bool>(ports.flush()) &&
           static_cast<bool>(stubUri.flush());
}

}  // namespace zul::test
