// The specialised fragment program of a key: the ubershader's evaluation with
// every selector, operation, swap and comparison written in as a constant,
// plus what the ubershader lacks (indirect texturing and fog). Each stage sits
// in a block of its own so the names tex, rast and konst can be reused.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_tev_key.h"

namespace {

// Formats into a 512-byte stack buffer, so one call adds at most 511 characters. vsnprintf returns
// the length the full text needed, not what it wrote, hence the comparison before appending: a
// 600-character result would add its first 511. Keep the pieces short, and add long fixed text
// with += instead.
void appendf(std::string& text, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) text.append(line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
}

// Codes 0 to 14 index the table. Any other code, 15 included, reads as zero. Alpha sources are
// widened to vec3 so that every entry fits the same expressions.
const char* color_input(int code) {
    static const char* const names[] = {
        "prev.rgb", "vec3(prev.a)", "c0.rgb",   "vec3(c0.a)",   "c1.rgb",    "vec3(c1.a)", "c2.rgb",    "vec3(c2.a)",
        "tex.rgb",  "vec3(tex.a)",  "rast.rgb", "vec3(rast.a)", "vec3(1.0)", "vec3(0.5)",  "konst.rgb",
    };
    return code >= 0 && code < 15 ? names[code] : "vec3(0.0)";
}

// The alpha codes have their own, shorter numbering: 4 is tex.a here, while in color_input 4 is
// c1.rgb. Codes from 7 up read as zero.
const char* alpha_input(int code) {
    static const char* const names[] = {"prev.a", "c0.a", "c1.a", "c2.a", "tex.a", "rast.a", "konst.a"};
    return code >= 0 && code < 7 ? names[code] : "0.0";
}

const char* bias_text(int b) { return b == 1 ? "0.5" : (b == 2 ? "-0.5" : "0.0"); }

const char* scale_text(int s) {
    switch (s) {
    case 1: return "2.0";
    case 2: return "4.0";
    case 3: return "0.5";
    default: return "1.0";
    }
}

// The text supplies the last two arguments of a GLSL clamp call. A stage with clamping off is
// still limited, to -4..4.
const char* clamp_range(int clamp) { return clamp ? "0.0, 1.0" : "-4.0, 4.0"; }

// Any destination code above 2 lands in c2, so the generated assignment names a declared register
// whatever the byte holds.
const char* register_name(int out) {
    switch (out) {
    case 0: return "prev";
    case 1: return "c0";
    case 2: return "c1";
    default: return "c2";
    }
}

// Wraps the a, b and c inputs of a stage. The d input is written without it.
std::string wrapped(const char* input) { return std::string("tevU8(") + input + ")"; }

// 0 fails and 7 passes whatever the alpha is, so neither needs a reference uniform.
bool trivial_comparison(int c) { return c == 0 || c == 7; }

// What the whole program needs, gathered before any text is written.
struct KeyFacts {
    uint32_t maps = 0; // bit m: texture map m is sampled
    bool channel1 = false;
    // Set when at least one stage adds the previous coordinate. Every stage then stores its own in
    // tcPrev, since a later stage may read it.
    bool add_prev = false;
    uint32_t indirect = 0; // bit k: indirect stage k feeds a stage
};

// Decides both whether indK is computed ahead of the stages (through gather) and whether a stage
// reads it. Both must use this one test, or a stage could name a variable that was never declared.
bool reads_indirect_stage(const TevProgramKey& key, const uint8_t* st) {
    const int k = st[kStIndStage];
    return st[kStIndMatrix] != 0 && k < key.bytes[kKeyIndCount] && k < 4;
}

KeyFacts gather(const TevProgramKey& key) {
    KeyFacts f;
    for (int s = 0; s < key.stage_count(); ++s) {
        const uint8_t* st = key.stage(s);
        // Map values above 7 mean no texture: such a stage gets opaque white and needs no sampler.
        if (st[kStTexMap] <= 7) f.maps |= 1u << st[kStTexMap];
        f.channel1 |= st[kStRasChan] == 1;
        f.add_prev |= st[kStIndAddPrev] != 0;
        if (reads_indirect_stage(key, st)) f.indirect |= 1u << st[kStIndStage];
    }
    // Runs after the stage loop because it needs the finished indirect mask. An indirect stage's
    // own map needs a sampler too, even if no stage samples it directly.
    for (int k = 0; k < 4; ++k)
        if (f.indirect & (1u << k)) f.maps |= 1u << (key.bytes[kKeyIndMap + k] & 7);
    return f;
}

// Optional inputs and uniforms are declared under the same conditions that later make the body use
// them. Change a condition here and in the matching emitter together, or the program will not
// compile.
void emit_declarations(std::string& t, const TevProgramKey& key, const KeyFacts& f) {
    t += "#version 140\nin vec3 vLit0;\nin float vLitA0;\n";
    if (f.channel1) t += "in vec3 vLit1;\n";
    t += pc_gx_lighting_block();
    t += pc_gx_per_pixel_block();
    t += "in vec4 vColor;\nin vec2 vTexCoord0;\nin vec2 vTexCoord1;\nin vec2 vTexCoord2;\nin vec2 vTexCoord3;\n"
         "in vec4 vTcQ;\nin float vFogDist;\nout vec4 fragColor;\n";
    for (int m = 0; m < 8; ++m)
        if (f.maps & (1u << m)) appendf(t, "uniform sampler2D uTex%d;\n", m);
    t += "uniform vec4 uMaterialColor;\n";
    if (f.channel1) t += "uniform vec4 uMaterialColor1;\n";
    if (key.bytes[kKeyFog]) t += "uniform vec4 uFogParams;\nuniform vec4 uFogColour;\n";
    t += "uniform vec4 uTevPrev;\nuniform vec4 uTevReg0;\nuniform vec4 uTevReg1;\nuniform vec4 uTevReg2;\n";
    // One constant per stage, indexed by stage number. The count must be 1 to 16: GLSL has no
    // zero-length arrays, and a seventeenth record would start at byte 481, where the swap tables
    // lie.
    appendf(t, "uniform vec4 uTevKonst[%d];\n", key.stage_count());
    if (!trivial_comparison(key.bytes[kKeyAlphaComp0])) t += "uniform float uAlphaRef0;\n";
    if (!trivial_comparison(key.bytes[kKeyAlphaComp1])) t += "uniform float uAlphaRef1;\n";
    // A negative red tint selects greyscale: the colour's luminance is multiplied by the negated
    // tint, so (-1, -1, -1) gives plain grey. Otherwise the tint simply multiplies.
    t += "uniform vec3 uOutTint;\nuniform float uDstAlpha;\n"
         "vec3 applyOutTint(vec3 c) {\n"
         "\tif (uOutTint.r < 0.0) return vec3(dot(c, vec3(0.299, 0.587, 0.114))) * -uOutTint;\n"
         "\treturn c * uOutTint;\n"
         "}\n";
    if (f.indirect) t += "uniform vec3 uIndMtx[6];\nuniform float uIndScale[3];\n";
}

// Writes rast0, and rast1 if a stage uses it. A light value whose x is below -0.5 marks the
// channel as unlit and passes the base colour through; a negative vLitA0 likewise leaves alpha
// alone. Channel 1 borrows its alpha from base0 and has no alpha lighting.
void emit_rasterised_colours(std::string& t, const TevProgramKey& key, const KeyFacts& f) {
    appendf(t, "\tvec4 base0 = vec4(%s, %s);\n", key.bytes[kKeyMatRgb0] ? "uMaterialColor.rgb" : "vColor.rgb",
            key.bytes[kKeyMatAlpha0] ? "uMaterialColor.a" : "vColor.a");
    t += "\tvec3 lit0 = gxPixelLit0(vLit0);\n"
         "\tvec4 rast0 = (lit0.x < -0.5) ? base0 : vec4(clamp(base0.rgb * lit0, 0.0, 1.0), base0.a);\n"
         "\tif (vLitA0 >= 0.0) rast0.a = clamp(base0.a * vLitA0, 0.0, 1.0);\n";
    if (!f.channel1) return;
    appendf(t, "\tvec4 base1 = vec4(%s, base0.a);\n", key.bytes[kKeyMatRgb1] ? "uMaterialColor1.rgb" : "vColor.rgb");
    t += "\tvec3 lit1 = gxPixelLit1(vLit1);\n"
         "\tvec4 rast1 = (lit1.x < -0.5) ? base1 : vec4(clamp(base1.rgb * lit1, 0.0, 1.0), base1.a);\n";
}

// The offsets of each indirect stage in use, as integers 0..255 from the
// texture's alpha, blue and green channels.
void emit_indirect_offsets(std::string& t, const TevProgramKey& key, const KeyFacts& f) {
    for (int k = 0; k < 4; ++k) {
        if (!(f.indirect & (1u << k))) continue;
        const int coord = key.bytes[kKeyIndCoord + k];
        // The scale byte is a power-of-two divisor: 3 gives 1/8 = 0.125. The mask caps it at 15,
        // whose 1/32768 still prints as 0.00003052 with eight decimals.
        const double s = 1.0 / std::ldexp(1.0, key.bytes[kKeyIndScaleS + k] & 15);
        const double tt = 1.0 / std::ldexp(1.0, key.bytes[kKeyIndScaleT + k] & 15);
        // Adding 0.5 before floor rounds to the nearest integer: 0.5 * 255 + 0.5 gives 128. The
        // coordinate number is used unmasked and must be 0 to 3, as that is all the program
        // declares.
        appendf(
            t,
            "\tvec3 ind%d = floor(texture(uTex%d, (vTexCoord%d / vTcQ[%d]) * vec2(%.8f, %.8f)).abg * 255.0 + 0.5);\n",
            k, key.bytes[kKeyIndMap + k] & 7, coord, coord, s, tt);
    }
}

// Packs a quantised colour into one comparable number: red, red and green,
// or all three channels.
std::string packed(const char* v, int op) {
    // Ops 8 and 9 use red, 10 and 11 add green, 12 and 13 add blue. With channels 1, 2, 3 the full
    // sum is 1 + 512 + 196608 = 197121. The largest, 16777215, is still exact in a 32-bit float,
    // so equality tests hold.
    std::string text = std::string(v) + ".r";
    if (op >= 10) text += std::string(" + ") + v + ".g * 256.0";
    if (op >= 12) text += std::string(" + ") + v + ".b * 65536.0";
    return text;
}

// Works on texel coordinates. Codes 1 to 5 wrap at 256, 128, 64, 32 and 16 texels, 6 forces zero,
// and anything else writes nothing and leaves the coordinate as it is.
void emit_wrap(std::string& t, int wrap, const char* component) {
    if (wrap == 6)
        appendf(t, "\t\ttcInd.%s = 0.0;\n", component);
    else if (wrap >= 1 && wrap <= 5)
        appendf(t, "\t\ttcInd.%s = mod(tcInd.%s, %d.0);\n", component, component, 256 >> (wrap - 1));
}

void emit_indirect_offset_use(std::string& t, const TevProgramKey& key, const uint8_t* st) {
    if (!reads_indirect_stage(key, st)) return;
    const int format = st[kStIndFormat];
    appendf(t, "\t\tvec3 ic = ind%d;\n", st[kStIndStage]);
    // Format 0 keeps the full 0..255 value; the others keep only the low bits, so 200 under format
    // 1 becomes 200 mod 32 = 8. This must precede the bias, which would otherwise be wrapped as
    // well.
    if (format != 0) appendf(t, "\t\tic = mod(ic, %d.0);\n", format == 1 ? 32 : (format == 2 ? 16 : 8));
    static const char* const components[] = {"x", "y", "z"};
    for (int bit = 0; bit < 3; ++bit)
        if (st[kStIndBias] & (1 << bit))
            appendf(t, "\t\tic.%s += %s;\n", components[bit], format == 0 ? "-128.0" : "1.0");
    const int matrix = st[kStIndMatrix];
    // The low two bits pick the matrix, 1 to 3 becoming slots 0 to 2; codes such as 4 or 8 leave
    // no slot and add nothing. Codes 1 to 3 multiply by two matrix rows, while higher ones scale
    // the coordinate itself: 5 uses slot 0 with ic.x, 10 uses slot 1 with ic.y.
    const int slot = (matrix & 3) - 1;
    if (slot < 0 || slot > 2) return;
    if (matrix < 4)
        appendf(t, "\t\ttcInd += vec2(dot(uIndMtx[%d], ic), dot(uIndMtx[%d], ic));\n", 2 * slot, 2 * slot + 1);
    else
        appendf(t, "\t\ttcInd += tcInd * (ic.%s / 256.0) * uIndScale[%d];\n", matrix > 7 ? "y" : "x", slot);
}

// Does its arithmetic in texels: scale up by the texture size, wrap, add the offset, add the
// previous coordinate, then divide by the size to sample. Wrapping comes first, so an offset may
// reach outside the wrapped range.
void emit_indirect_texture(std::string& t, const TevProgramKey& key, const uint8_t* st, bool add_prev_used) {
    const int map = st[kStTexMap], coord = st[kStTexCoord];
    if (map > 7)
        t += "\t\tvec2 tsz = vec2(1.0);\n";
    else
        appendf(t, "\t\tvec2 tsz = vec2(textureSize(uTex%d, 0));\n", map);
    appendf(t, "\t\tvec2 tcInd = (vTexCoord%d / vTcQ[%d]) * tsz;\n", coord, coord);
    emit_wrap(t, st[kStIndWrapS], "x");
    emit_wrap(t, st[kStIndWrapT], "y");
    emit_indirect_offset_use(t, key, st);
    if (st[kStIndAddPrev]) t += "\t\ttcInd += tcPrev;\n";
    if (map > 7)
        t += "\t\tvec4 tex = vec4(1.0);\n";
    else
        appendf(t, "\t\tvec4 tex = texture(uTex%d, tcInd / tsz);\n", map);
    // Stored after all additions, so offsets accumulate over consecutive stages that add the
    // previous coordinate.
    if (add_prev_used) t += "\t\ttcPrev = tcInd;\n";
}

void emit_direct_texture(std::string& t, const uint8_t* st, bool add_prev_used) {
    const int map = st[kStTexMap], coord = st[kStTexCoord];
    if (map > 7) {
        t += "\t\tvec4 tex = vec4(1.0);\n";
        if (add_prev_used) appendf(t, "\t\ttcPrev = vTexCoord%d / vTcQ[%d];\n", coord, coord);
        return;
    }
    appendf(t, "\t\tvec4 tex = texture(uTex%d, vTexCoord%d / vTcQ[%d]);\n", map, coord, coord);
    // Scaled to texels because emit_indirect_texture adds tcPrev to a texel coordinate.
    if (add_prev_used)
        appendf(t, "\t\ttcPrev = (vTexCoord%d / vTcQ[%d]) * vec2(textureSize(uTex%d, 0));\n", coord, coord, map);
}

// Ops below 8 blend a and b by c and add the result to d, or subtract it for any op but 0. Ops 8
// to 13 make one packed comparison for all channels, and 14 up compare channel by channel. In
// comparisons, odd ops test for equality and even ones for greater; c is added to d where the test
// passes.
void emit_color(std::string& t, const uint8_t* st) {
    const std::string a = wrapped(color_input(st[kStColorIn])), b = wrapped(color_input(st[kStColorIn + 1]));
    const std::string c = wrapped(color_input(st[kStColorIn + 2]));
    const char* d = color_input(st[kStColorIn + 3]);
    const int op = st[kStColorOp];
    if (op < 8) {
        appendf(t, "\t\tvec3 cMix = %s * (vec3(1.0) - %s) + %s * %s;\n", a.c_str(), c.c_str(), b.c_str(), c.c_str());
        appendf(t, "\t\tvec3 cResult = %s %c cMix;\n", d, op == 0 ? '+' : '-');
        // The bias goes in before the scale: 0.25 with bias code 1 and scale code 1 becomes (0.25
        // + 0.5) * 2.0 = 1.5. With both codes zero the line would change nothing and is left out.
        if (st[kStColorBias] || st[kStColorScale])
            appendf(t, "\t\tcResult = (cResult + %s) * %s;\n", bias_text(st[kStColorBias]),
                    scale_text(st[kStColorScale]));
    } else if (op < 14) {
        appendf(t,
                "\t\tvec3 qa = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tvec3 qb = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n",
                a.c_str(), b.c_str());
        t += "\t\tfloat av = " + packed("qa", op) + ";\n";
        t += "\t\tfloat bv = " + packed("qb", op) + ";\n";
        appendf(t, "\t\tbool cpass = %s;\n\t\tvec3 cResult = %s + (cpass ? %s : vec3(0.0));\n",
                (op & 1) ? "(av == bv)" : "(av > bv)", d, c.c_str());
    } else {
        appendf(t,
                "\t\tvec3 qa = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tvec3 qb = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tbvec3 cpass = %s(qa, qb);\n"
                "\t\tvec3 cResult = %s + vec3(cpass.x ? (%s).r : 0.0, cpass.y ? (%s).g : 0.0, cpass.z ? (%s).b : "
                "0.0);\n",
                a.c_str(), b.c_str(), (op & 1) ? "equal" : "greaterThan", d, c.c_str(), c.c_str(), c.c_str());
    }
    appendf(t, "\t\tcResult = clamp(cResult, %s);\n", clamp_range(st[kStColorClamp]));
}

// Mirrors emit_color for the alpha channel. Both write into the same GLSL block, so the
// temporaries here need names of their own (aqca, aav, aResult).
void emit_alpha(std::string& t, const uint8_t* st) {
    const std::string a = wrapped(alpha_input(st[kStAlphaIn])), b = wrapped(alpha_input(st[kStAlphaIn + 1]));
    const std::string c = wrapped(alpha_input(st[kStAlphaIn + 2]));
    const char* d = alpha_input(st[kStAlphaIn + 3]);
    const int op = st[kStAlphaOp];
    if (op < 8) {
        appendf(t, "\t\tfloat aMix = %s * (1.0 - %s) + %s * %s;\n", a.c_str(), c.c_str(), b.c_str(), c.c_str());
        appendf(t, "\t\tfloat aResult = %s %c aMix;\n", d, op == 0 ? '+' : '-');
        if (st[kStAlphaBias] || st[kStAlphaScale])
            appendf(t, "\t\taResult = (aResult + %s) * %s;\n", bias_text(st[kStAlphaBias]),
                    scale_text(st[kStAlphaScale]));
    } else if (op < 14) {
        // The packed comparisons compare the colour inputs a and b.
        const std::string ca = wrapped(color_input(st[kStColorIn])), cb = wrapped(color_input(st[kStColorIn + 1]));
        appendf(t,
                "\t\tvec3 aqca = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tvec3 aqcb = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n",
                ca.c_str(), cb.c_str());
        t += "\t\tfloat aav = " + packed("aqca", op) + ";\n";
        t += "\t\tfloat abv = " + packed("aqcb", op) + ";\n";
        appendf(t, "\t\tfloat aResult = %s + (%s ? %s : 0.0);\n", d, (op & 1) ? "(aav == abv)" : "(aav > abv)",
                c.c_str());
    } else {
        appendf(t,
                "\t\tfloat aqa = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tfloat aqb = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tfloat aResult = %s + (%s ? %s : 0.0);\n",
                a.c_str(), b.c_str(), d, (op & 1) ? "(aqa == aqb)" : "(aqa > aqb)", c.c_str());
    }
    appendf(t, "\t\taResult = clamp(aResult, %s);\n", clamp_range(st[kStAlphaClamp]));
}

const uint8_t* swap_table(const TevProgramKey& key, int table) { return key.bytes + kKeySwapTables + 4 * (table & 3); }

void emit_alpha_test(std::string& t, const TevProgramKey& key) {
    const int c0 = key.bytes[kKeyAlphaComp0], c1 = key.bytes[kKeyAlphaComp1], op = key.bytes[kKeyAlphaOp];
    if (trivial_comparison(c0) && trivial_comparison(c1)) {
        const bool p0 = c0 == 7, p1 = c1 == 7;
        // With both comparisons constant, the test is settled now: either an unconditional discard
        // or no text at all. Two "always" comparisons under op 2 give true != true, so everything
        // is discarded.
        const bool pass = op == 0 ? (p0 && p1) : op == 1 ? (p0 || p1) : op == 2 ? (p0 != p1) : (p0 == p1);
        if (!pass) t += "\tdiscard;\n";
        return;
    }
    // Reached when at least one side reads a reference. A constant side yields an empty expression
    // and is replaced by a literal.
    auto expr = [](int c, const char* ref) {
        std::string e = pc_gx_alpha_compare_expr(c, ref);
        if (e.empty()) e = c == 7 ? "true" : "false";
        return e;
    };
    const char* combiner = op == 0 ? "&&" : op == 1 ? "||" : op == 2 ? "!=" : "==";
    t += "\tif (!(" + expr(c0, "uAlphaRef0") + " " + combiner + " " + expr(c1, "uAlphaRef1") + ")) discard;\n";
}

// An identity table writes nothing. Otherwise {2, 1, 0, 3} on tex gives "tex = tex.bgra;". Entries
// above 3 read alpha, which keeps the letter index in range.
void emit_swizzle_indented(std::string& text, const char* indent, const char* name, const uint8_t table[4]) {
    if (table[0] == 0 && table[1] == 1 && table[2] == 2 && table[3] == 3) return;
    static const char letters[] = "rgba";
    text += indent;
    text += name;
    text += " = ";
    text += name;
    text += ".";
    for (int i = 0; i < 4; ++i) text += letters[table[i] < 3 ? table[i] : 3];
    text += ";\n";
}

// Linear fog: start 100, end 300 and distance 150 give (150 - 100) / 200 = 0.25. A span near zero
// means no fog, avoiding a division by zero. Alpha is untouched.
void emit_fog(std::string& t) {
    t += "\tfloat fogZ = vFogDist;\n"
         "\tfloat fogSpan = uFogParams.y - uFogParams.x;\n"
         "\tfloat fogAmount = (abs(fogSpan) < 1e-6) ? 0.0 : clamp((fogZ - uFogParams.x) / fogSpan, 0.0, 1.0);\n"
         "\tprev.rgb = mix(prev.rgb, uFogColour.rgb, fogAmount);\n";
}

} // namespace

void pc_gx_emit_swizzle(std::string& text, const char* name, const uint8_t table[4]) {
    emit_swizzle_indented(text, "\t", name, table);
}

// Returns an empty string for 0, 7 and out-of-range codes, which the caller must handle. Equality
// allows half an 8-bit step, since interpolated or blended alpha seldom matches a reference
// exactly.
std::string pc_gx_alpha_compare_expr(int comparison, const char* reference) {
    static const char* const forms[] = {
        nullptr,      "(%s < %s)", "(abs(%s - %s) < (0.5 / 255.0))",
        "(%s <= %s)", "(%s > %s)", "(abs(%s - %s) >= (0.5 / 255.0))",
        "(%s >= %s)",
    };
    if (comparison < 1 || comparison > 6) return {};
    std::string text;
    appendf(text, forms[comparison], "prev.a", reference);
    return text;
}

// Order matters within the block: fetch tex, swap it, pick and swap rast, set konst, then compute.
// The stage index must be below the key's stage count, and add_prev_used must be the same for all
// stages of one program.
void pc_gx_emit_tev_stage(std::string& t, const TevProgramKey& key, int i, bool add_prev_used) {
    const uint8_t* st = key.stage(i);
    appendf(t, "\t// stage %d\n\t{\n", i);
    // The indirect format and bias bytes are not tested, because without a matrix they have no
    // effect.
    if (st[kStIndMatrix] || st[kStIndWrapS] || st[kStIndWrapT] || st[kStIndAddPrev])
        emit_indirect_texture(t, key, st, add_prev_used);
    else
        emit_direct_texture(t, st, add_prev_used);
    emit_swizzle_indented(t, "\t\t", "tex", swap_table(key, st[kStSwapTex]));
    const int chan = st[kStRasChan];
    // Values from 128 up give a black, transparent raster colour. The test for 1 matches the one
    // in gather, so rast1 exists whenever it is named here.
    t += chan >= 128 ? "\t\tvec4 rast = vec4(0.0);\n"
                     : (chan == 1 ? "\t\tvec4 rast = rast1;\n" : "\t\tvec4 rast = rast0;\n");
    emit_swizzle_indented(t, "\t\t", "rast", swap_table(key, st[kStSwapRas]));
    appendf(t, "\t\tvec4 konst = uTevKonst[%d];\n", i);
    emit_color(t, st);
    emit_alpha(t, st);
    // Registers are written only after both results are known, so the alpha half, whose packed
    // comparisons read colours, still sees the values from before this stage.
    appendf(t, "\t\t%s.rgb = cResult;\n\t\t%s.a = aResult;\n\t}\n", register_name(st[kStColorOut]),
            register_name(st[kStAlphaOut]));
}

// The registers, the indirect offsets and tcPrev are declared at the top of main, outside the
// stage blocks, because they must outlive a single block.
std::string pc_gx_tev_fragment_source(const TevProgramKey& key) {
    std::string t;
    t.reserve(4096);
    const KeyFacts f = gather(key);
    emit_declarations(t, key, f);
    t += "void main() {\n";
    emit_rasterised_colours(t, key, f);
    t += "\tvec4 prev = uTevPrev;\n\tvec4 c0 = uTevReg0;\n\tvec4 c1 = uTevReg1;\n\tvec4 c2 = uTevReg2;\n";
    emit_indirect_offsets(t, key, f);
    if (f.add_prev) t += "\tvec2 tcPrev = vec2(0.0);\n";
    for (int s = 0; s < key.stage_count(); ++s) pc_gx_emit_tev_stage(t, key, s, f.add_prev);
    // The test and the final output both read prev, so a result left in c0, c1 or c2 by the last
    // stage is not shown.
    emit_alpha_test(t, key);
    if (key.bytes[kKeyFog]) emit_fog(t);
    // A negative uDstAlpha keeps the computed alpha. The replacement comes after the alpha test
    // and so cannot influence which fragments are discarded.
    t += "\tfragColor = vec4(applyOutTint(prev.rgb), prev.a);\n"
         "\tif (uDstAlpha >= 0.0) fragColor.a = uDstAlpha;\n"
         "}\n";
    return t;
}
