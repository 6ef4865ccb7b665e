/*
 * Parses a shader file's XML and pulls out its source texts, `fragment` first and `vertex` if
 * present. Every departure from the expected layout ends in a throw, so a caller that gets a
 * result has a fragment part taken from exactly one text or CDATA node.
 */
#include "trelvox/engine/graphics/shaders/ShaderFile.h"

#include <pugixml.hpp>

#include <vector>

#include "trelvox/base/ScriptText.h"

namespace trelvox::engine::graphics::shaders {

namespace {

bool blank(const char* text) {
    for (const char* c = text; *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    return true;
}

// One text node; one CDATA section; or a CDATA section with only blank text
// around it.
std::string sourceOf(const pugi::xml_node& part) {
    const std::string name = part.name();
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n = part.first_child(); n; n = n.next_sibling()) nodes.push_back(n);
    if (nodes.empty()) throw base::ScriptText(name + " does not have data");
    if (nodes.size() == 1 && (nodes[0].type() == pugi::node_pcdata || nodes[0].type() == pugi::node_cdata))
        return nodes[0].value();
    // The node count stands for "no CDATA found yet". A second CDATA section therefore falls
    // through to the test below and is refused, as is text that is not blank.
    std::size_t cdata = nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].type() == pugi::node_cdata && cdata == nodes.size()) {
            cdata = i;
            continue;
        }
        if (nodes[i].type() != pugi::node_pcdata || !blank(nodes[i].value()))
            throw base::ScriptText(name + " does not only have data");
    }
    // Blank text may only come before the section and once after it.
    if (cdata == nodes.size() || cdata > 1 || nodes.size() - cdata > 2)
        throw base::ScriptText(name + " does not only have data");
    // For blank, CDATA, blank, the index is 1 of 3 nodes and passes; the blank text is left out of
    // the source.
    return nodes[cdata].value();
}

}  // namespace

ShaderFileParts readShaderFile(const std::string& text, const std::string& fileName) {
    // parse_ws_pcdata keeps whitespace-only text as nodes, which is why sourceOf has to allow for
    // blanks around a CDATA section.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed)
        throw base::ScriptText(fileName + ": " + parsed.description() + " at offset " + std::to_string(parsed.offset));
    pugi::xml_node root = doc.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) throw base::ScriptText(fileName + ": holds no element");
    // The root's own name is not checked, and child() takes the first match, so a repeated
    // `fragment` is ignored.
    pugi::xml_node fragment = root.child("fragment");
    if (!fragment) throw base::ScriptText(std::string(root.name()) + " is missing element fragment");
    ShaderFileParts parts;
    parts.fragment = sourceOf(fragment);
    if (pugi::xml_node vertex = root.child("vertex")) parts.vertex = sourceOf(vertex);
    return parts;
}

}  // namespace trelvox::engine::graphics::shaders
