/*
 * Angle wrapping, quaternion and 4x4 matrix arithmetic for 3D poses, with angles in degrees at the
 * interface and radians inside. Euler composes a rotation from three axis turns and EulerAngles
 * solves that same product backwards, so the order in one cannot change without the other.
 * Matrices are stored column by column, with the translation in elements 12 to 14. Quaternions too
 * short to normalise become the identity instead of spreading NaN.
 */
#include "platform/core/Math.h"

namespace tv {

// Wraps into [0, 360): -90 becomes 270. Infinity and NaN give 0.
float Repeat360(float d) {
    if (!std::isfinite(d)) return 0;
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 in the addition above, which would break
    // the half-open range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// The shorter signed turn, in (-180, 180]: from 350 to 10 the wrapped difference is 20, from 10 to
// 350 it is 340 and becomes -20.
float DeltaAngle(float current, float target) {
    float d = Repeat360(target - current);
    return d > 180.0f ? d - 360.0f : d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, and the end is 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

Quaternion Quaternion::Euler(float px, float py, float pz) {
    // Applied about Z first, then X, then Y: q = qy * qx * qz.
    Quaternion qx = AngleAxis(px, Vector3::Right());
    Quaternion qy = AngleAxis(py, Vector3::Up());
    Quaternion qz = AngleAxis(pz, Vector3::Forward());
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    // A quaternion holds half the angle, so 90 degrees about y gives y = w = 0.707.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// Holds for unit quaternions only; the length is not divided out here, so any other length
// distorts the vector.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Cross(q, v) * 2.0f;
    return v + t * w + Cross(q, t);
}

// Dividing the conjugate by the squared length makes this right for non-unit quaternions too.
Quaternion Quaternion::Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (!(n > 0) || !std::isfinite(n)) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // Written as a negated test so that NaN, which fails every comparison, also ends up as the
    // identity.
    if (!(n > 1e-12f) || !std::isfinite(n)) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Inverse of q = qy(yaw) * qx(pitch) * qz(roll).
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can carry the sine just past 1, where asin returns NaN.
    sinPitch = Clamp(sinPitch, -1.0f, 1.0f);
    float pitch, yaw, roll;
    // Within about 0.26 degrees of straight up or down, both arguments of the usual yaw and roll
    // atan2 calls shrink towards zero and their ratio is mostly rounding noise.
    if (std::fabs(sinPitch) > 0.99999f) {
        // Gimbal lock: fold roll into yaw.
        pitch = std::copysign(kPi / 2, sinPitch);
        // Yaw and roll now turn about the same axis, so only their combination survives: pitch 90,
        // yaw 50, roll 20 comes back as 90, 30, 0.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        roll = 0;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    // Wrapping means a pitch of -30 is reported as 330.
    return {Repeat360(pitch * kRad2Deg), Repeat360(yaw * kRad2Deg), Repeat360(roll * kRad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 r = Cross(up, f).Normalized();
    if (r == Vector3::Zero()) {
        // Looking straight along up: pick any perpendicular right axis.
        r = Cross(Vector3::Forward(), f).Normalized();
        // The cross product is zero again when up and f both lie along Forward; Right is
        // perpendicular to that.
        if (r == Vector3::Zero()) r = Vector3::Right();
    }
    // Already unit length, as f and r are perpendicular units. The caller's up only settles the
    // roll about f and need not be perpendicular to it.
    Vector3 u = Cross(f, r);
    // Rotation matrix columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component that is large in its case. A half turn about y
    // has trace -1, which would make s zero here; the m11 branch gets s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped and the angle
    // stays within 0 to 180.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // Flipping b when the dot product is negative blends along the shorter way round.
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    return r.Normalized();
}

Quaternion Slerp(const Quaternion& a0, const Quaternion& b0, float t) {
    t = Clamp01(t);
    Quaternion a = a0.Normalized(), b = b0.Normalized();
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below roughly 3.6 degrees of rotation sin(theta) nears zero and the weights would divide by
    // it; a straight blend is nearly identical there.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    // Weights run from (1, 0) at t = 0 to (0, 1) at t = 1, turning at a steady rate; with theta at
    // 60 degrees, both are 0.577 halfway.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& rq, Vector3 s) {
    // The columns are the scaled axes after rotation, so a point is scaled, then rotated, then
    // moved.
    Vector3 cx = rq * Vector3(s.x, 0, 0), cy = rq * Vector3(0, s.y, 0), cz = rq * Vector3(0, 0, s.z);
    Matrix4x4 r;
    float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
    std::copy(v, v + 16, r.m);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            // Row rr of this matrix times column c of o: the product applies o first.
            for (int k = 0; k < 4; ++k) s += m[k * 4 + rr] * o.m[c * 4 + k];
            r.m[c * 4 + rr] = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Plain transforms give w = 1 and skip the division; at w = 0 the undivided values are
    // returned.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out elements 12 to 14, so translation has no effect on directions and offsets.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Transposed cofactors divided by the determinant, which also handles shear and uneven scale,
// unlike undoing a rotation and scale separately.
Matrix4x4 Matrix4x4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing four cofactors from above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A zero scale on one axis flattens space and makes det 0; the default-constructed matrix is
    // returned then.
    if (det == 0 || !std::isfinite(det)) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace tv
