// The projected shadow as receivers see it. A caster publishes _ShadowMatrix (world position to
// shadow texture coordinates in x, y and depth in z, all 0..1) and _ShadowTex. The depth caster
// also publishes _ShadowBias and _OneMinusShadowStrength: a point deeper than the stored depth
// plus the bias is in shadow and keeps that share of its light. The colour caster publishes
// _ShadowStrength: its texture is white where nothing was drawn and black under a caster.
// Define SIMPLE_SHADOW before including this for the colour caster.
//
// The depth comparison is filtered (percentage-closer filtering): the four texels around the
// point are compared each and their results blended by the point's place between them, so the
// shadow's edge ramps over a texel instead of stepping from texel to texel.
uniform mat4 _ShadowMatrix;
uniform sampler2D _ShadowTex;
#ifdef SIMPLE_SHADOW
uniform float _ShadowStrength;
#else
uniform float _ShadowBias;
uniform float _OneMinusShadowStrength;
#endif

float ShadowFactor(vec3 world) {
    vec4 c = _ShadowMatrix * vec4(world, 1.0);
    if (c.w <= 0.0) return 1.0;
    vec3 p = c.xyz / c.w;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z < 0.0 || p.z > 1.0) return 1.0;
#ifdef SIMPLE_SHADOW
    float cover = 1.0 - texture(_ShadowTex, p.xy).r;
    return 1.0 - _ShadowStrength * cover;
#else
    ivec2 size = textureSize(_ShadowTex, 0);
    vec2 t = p.xy * vec2(size) - 0.5;
    vec2 f = fract(t);
    ivec2 a = clamp(ivec2(floor(t)), ivec2(0), size - 1);
    ivec2 b = min(a + 1, size - 1);
    float depth = p.z - _ShadowBias;
    vec4 stored = vec4(texelFetch(_ShadowTex, a, 0).r, texelFetch(_ShadowTex, ivec2(b.x, a.y), 0).r,
                       texelFetch(_ShadowTex, ivec2(a.x, b.y), 0).r, texelFetch(_ShadowTex, b, 0).r);
    vec4 lit = step(vec4(depth), stored);
    float share = mix(mix(lit.x, lit.y, f.x), mix(lit.z, lit.w, f.x), f.y);
    return mix(_OneMinusShadowStrength, 1.0, share);
#endif
}
