/*
 * Builds vertex and index lists on the CPU, either for a named primitive or from OBJ text. The
 * primitives are put together from quads, discs and profiles turned about Y, and all of them pass
 * through AddTriangle, which settles the winding from the normals, so the shape code may list
 * corners in either order. ParseObjMesh does not use it: it keeps the winding of the file and
 * stops at the first bad line with an error that names the place.
 */
#include "platform/render/Mesh.h"

#include <charconv>
#include <cmath>

namespace tv {

namespace {

// Appends a triangle, turned so that its front faces the way the vertex normals point.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const auto& va = m.vertices[a];
    const auto& vb = m.vertices[b];
    const auto& vc = m.vertices[c];
    // Only the sign of the dot product counts, so neither vector is normalised. For a quad facing
    // -Z, edges (1, 0, 0) and (1, 1, 0) give a cross product of (0, 0, 1). Its dot product with
    // the summed normals (0, 0, -3) is -3, so the order stays.
    Vector3 face = Cross(vb.position - va.position, vc.position - va.position);
    Vector3 n = va.normal + vb.normal + vc.normal;
    // Y up, Z into the screen: a counter-clockwise triangle on screen has its cross product pointing
    // away from the viewer, so a front face's cross product is opposite to its outward normal.
    if (Dot(face, n) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// u and v are half edges, so the quad measures twice their length. Its four vertices are its own,
// which keeps the normal flat up to the edges.
void AddQuad(MeshData& m, Vector3 center, Vector3 u, Vector3 v, Vector3 normal) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    AddVertex(m, center - u - v, normal, {0, 1});
    AddVertex(m, center + u - v, normal, {1, 1});
    AddVertex(m, center + u + v, normal, {1, 0});
    AddVertex(m, center - u + v, normal, {0, 0});
    AddTriangle(m, base, base + 1, base + 2);
    AddTriangle(m, base, base + 2, base + 3);
}

MeshData Box() {
    MeshData m;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vector3 n = axes[a] * s;
            // The other two axes follow in cyclic order: for X they are Y and Z. Opposite faces
            // use the same u and v, and AddTriangle turns the one that would face inward. Six
            // faces give 24 vertices and 36 indices.
            Vector3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            AddQuad(m, n * 0.5f, u, v, n);
        }
    return m;
}

// A surface of revolution about Y from a profile of (radius, y, normal radius part, normal y part).
struct ProfilePoint {
    float r, y, nr, ny;
};

// The profile must hold at least one point, and its y values should rise from first to last, since
// they set the range for the texture coordinate.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    float minY = profile.front().y, maxY = profile.back().y;
    for (const auto& p : profile)
        for (int s = 0; s <= segments; ++s) {
            // Each ring has segments + 1 vertices: the last lies on the first but has u = 1
            // instead of 0. Sharing one vertex would squeeze the whole texture backwards into the
            // final segment.
            float a = 2 * kPi * s / segments;
            float c = std::cos(a), sn = std::sin(a);
            float t = maxY > minY ? (p.y - minY) / (maxY - minY) : 0;
            AddVertex(m, {p.r * c, p.y, p.r * sn}, Vector3{p.nr * c, p.ny, p.nr * sn}.Normalized(),
                      {static_cast<float>(s) / segments, 1 - t});
        }
    uint32_t row = segments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours on ring i, c and d are those above them on the next ring.
            // With 24 segments a row is 25, so i = 1, s = 2 and base 0 give 27, 28, 52 and 53.
            uint32_t a = base + static_cast<uint32_t>(i) * row + s, b = a + 1, c = a + row, d = c + 1;
            // Degenerate triangles at the poles would have no area; skip them.
            if (profile[i].r > 0) AddTriangle(m, a, b, d);
            // At an upper pole c and d coincide, so this triangle is dropped; at a lower pole a
            // and b do, which drops the other one.
            if (profile[i + 1].r > 0) AddTriangle(m, a, d, c);
        }
}

void Disc(MeshData& m, float y, float radius, float ny, int segments) {
    // The disc has its own rim vertices because a cap's normal points along Y, while the side's
    // points outward at the same positions.
    uint32_t center = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0},
                  {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) AddTriangle(m, center, center + 1 + s, center + 2 + s);
}

// Half a sphere's profile: from the pole (top = true: y up) toward the equator, shifted by `dy`.
void Hemisphere(std::vector<ProfilePoint>& out, float radius, float dy, bool top, int rings) {
    for (int i = 0; i <= rings; ++i) {
        // Both halves come out with y rising: the top runs from equator to pole, the bottom from
        // pole to equator. They can therefore be joined into one profile for Revolve.
        float t = static_cast<float>(top ? i : rings - i) / rings;  // 0 at the equator, 1 at the pole
        float phi = t * kPi * 0.5f;
        float r = radius * std::cos(phi), ny = std::sin(phi) * (top ? 1.0f : -1.0f);
        // The cosine of a rounded quarter turn is not exactly 0, and Revolve finds poles by
        // testing r > 0.
        if (t == 1) r = 0;
        out.push_back({r, dy + radius * ny, std::cos(phi), ny});
    }
}

constexpr int kSegments = 24;
constexpr int kRings = 8;

MeshData Sphere() {
    MeshData m;
    std::vector<ProfilePoint> p;
    Hemisphere(p, 0.5f, 0, false, kRings);
    // Each half has 9 points, so dropping one equator leaves 17 rings. Keeping both would add a
    // band of triangles without height.
    p.pop_back();  // the equator is shared
    Hemisphere(p, 0.5f, 0, true, kRings);
    Revolve(m, p, kSegments);
    return m;
}

MeshData Capsule() {
    MeshData m;
    std::vector<ProfilePoint> p;
    // Both equators stay, at y -0.5 and 0.5, and the band between them becomes the straight side.
    // The capsule is 2 high and 1 wide.
    Hemisphere(p, 0.5f, -0.5f, false, kRings);
    Hemisphere(p, 0.5f, 0.5f, true, kRings);
    Revolve(m, p, kSegments);
    return m;
}

MeshData Cylinder() {
    MeshData m;
    Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, kSegments);
    Disc(m, 1, 0.5f, 1, kSegments);
    Disc(m, -1, 0.5f, -1, kSegments);
    return m;
}

}  // namespace

// These names must match the ones PrimitiveMesh builds, which returns an empty mesh for a name it
// does not know.
bool IsPrimitiveMesh(std::string_view name) {
    return name == "box" || name == "sphere" || name == "capsule" || name == "cylinder" || name == "plane" ||
           name == "quad";
}

MeshData PrimitiveMesh(std::string_view name) {
    if (name == "box") return Box();
    if (name == "sphere") return Sphere();
    if (name == "capsule") return Capsule();
    if (name == "cylinder") return Cylinder();
    MeshData m;
    // The vectors are half edges, so the plane is 10 by 10 and the quad below is 1 by 1.
    if (name == "plane") AddQuad(m, {}, {5, 0, 0}, {0, 0, 5}, Vector3::Up());
    if (name == "quad") AddQuad(m, {}, {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::Back());
    return m;
}

namespace {

// The words are views into the line, so they are valid only as long as the text behind it.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseFloat(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be a number, so "1.5x" fails. The parser accepts "inf" and "nan", which
    // isfinite then turns away.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ParseIndex(std::string_view s, size_t count, size_t& out) {
    long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v == 0) return false;
    // OBJ counts from 1. With 8 entries, 1 becomes 0 and -1 becomes 7, while 0, 9 and -9 are
    // refused.
    long i = v > 0 ? v - 1 : static_cast<long>(count) + v;  // negative indices count from the end
    if (i < 0 || static_cast<size_t>(i) >= count) return false;
    out = static_cast<size_t>(i);
    return true;
}

}  // namespace

Result<MeshData> ParseObjMesh(std::string_view text, const std::string& origin) {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    MeshData m;
    int lineNo = 0;
    size_t pos = 0;
    // A last line without a newline is still read: end becomes the text size, and pos then passes
    // it and ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto w = Words(line);
        if (w.empty() || w[0][0] == '#') continue;
        auto where = [&] { return origin + ":" + std::to_string(lineNo) + ": "; };
        if (w[0] == "v" || w[0] == "vn" || w[0] == "vt") {
            size_t n = w[0] == "vt" ? 2 : 3;
            // Values beyond the expected count are ignored, such as a fourth number on a "v" line.
            if (w.size() < n + 1) return Fail(where() + "expected " + std::to_string(n) + " numbers");
            float f[3] = {0, 0, 0};
            for (size_t i = 0; i < n; ++i)
                if (!ParseFloat(w[i + 1], f[i]))
                    return Fail(where() + "bad number '" + std::string(w[i + 1]) + "'");
            // Normals are brought to unit length. The texture's second coordinate is flipped to
            // count from the top, so 0.25 is stored as 0.75.
            if (w[0] == "v")
                positions.push_back({f[0], f[1], f[2]});
            else if (w[0] == "vn")
                normals.push_back(Vector3{f[0], f[1], f[2]}.Normalized());
            else
                uvs.push_back({f[0], 1 - f[1]});
        } else if (w[0] == "f") {
            if (w.size() < 4) return Fail(where() + "a face needs at least three corners");
            std::vector<uint32_t> corners;
            for (size_t i = 1; i < w.size(); ++i) {
                std::string_view c = w[i];
                std::string_view parts[3];
                int k = 0;
                size_t s = 0;
                // "7/2/5" gives three parts, "7//5" leaves the middle one empty and "7" stops with
                // k = 1. Absent or empty parts keep the defaults of the vertex.
                while (k < 3) {
                    size_t slash = c.find('/', s);
                    parts[k++] =
                        c.substr(s, slash == std::string_view::npos ? std::string_view::npos : slash - s);
                    if (slash == std::string_view::npos) break;
                    s = slash + 1;
                }
                size_t pi = 0, ti = 0, ni = 0;
                // Indices are checked against what has been read so far, so a face that comes
                // before its vertices is an error.
                if (!ParseIndex(parts[0], positions.size(), pi))
                    return Fail(where() + "bad vertex index '" + std::string(c) + "'");
                MeshVertex v{positions[pi], {}, {}};
                if (k > 1 && !parts[1].empty()) {
                    if (!ParseIndex(parts[1], uvs.size(), ti)) return Fail(where() + "bad texture index");
                    v.uv = uvs[ti];
                }
                if (k > 2 && !parts[2].empty()) {
                    if (!ParseIndex(parts[2], normals.size(), ni)) return Fail(where() + "bad normal index");
                    v.normal = normals[ni];
                }
                // Each corner becomes a new vertex, even where faces share a position, so
                // neighbours can differ in normal and texture coordinate.
                m.vertices.push_back(v);
                corners.push_back(static_cast<uint32_t>(m.vertices.size() - 1));
            }
            // Faces without normals get their flat normal, taken with the same on-screen rule.
            for (uint32_t c : corners)
                if (m.vertices[c].normal == Vector3::Zero()) {
                    // The first three corners set the plane for the whole face, and corners that
                    // came with a normal keep it.
                    Vector3 a = m.vertices[corners[0]].position, b = m.vertices[corners[1]].position,
                            d = m.vertices[corners[2]].position;
                    m.vertices[c].normal = (-Cross(b - a, d - a)).Normalized();
                }
            // Cuts the face into a fan around its first corner: four corners give 0, 1, 2 and 0,
            // 2, 3. This fits convex faces.
            for (size_t i = 1; i + 1 < corners.size(); ++i)
                m.indices.insert(m.indices.end(), {corners[0], corners[i], corners[i + 1]});
        }
        // Other OBJ statements (groups, materials, smoothing) carry nothing we draw.
    }
    // Text that is empty or holds only vertices ends here as an error, so a successful result has
    // at least one triangle.
    if (m.indices.empty()) return Fail(origin + ": no faces");
    return m;
}

}  // namespace tv
