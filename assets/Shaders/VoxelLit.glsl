// Lit, textured surfaces that receive the depth shadow: voxel models through their 256 x 1
// palette texture (point filtered, u = (c - 0.5) / 256), single-voxel pieces (their palette
// coordinate arrives per instance) and the ground. Colour: texture x material colour x vertex
// colour, lit by the directional light over the ambient colour, darkened where the shadow falls.
#pragma vorn queue geometry
#pragma vorn tag Opaque
#pragma vorn default _LightDir -0.35 -0.85 0.4 0
#pragma vorn default _LightColor 1 0.96 0.9 1
#pragma vorn default _AmbientColor 0.42 0.45 0.52 1
#pragma vorn default _OneMinusShadowStrength 1
#pragma vorn default _ShadowStrength 0
#include "Common.glsl"
#include "Shadow.glsl"

uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;

#include "SurfaceVertex.glsl"

#ifdef FRAGMENT
in vec2 v_uv;
in vec3 v_normal;
in vec3 v_world;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 fragColor;

void main() {
    vec4 albedo = texture(_MainTex, v_uv) * v_color;
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -normalize(_LightDir.xyz)), 0.0);
    float shadow = ShadowFactor(v_world);
    vec3 light = SrgbToLinear(_AmbientColor.rgb) + SrgbToLinear(_LightColor.rgb) * diffuse;
    fragColor = OutputColor(vec4(albedo.rgb * light * shadow, albedo.a));
}
#endif
