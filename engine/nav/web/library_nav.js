// The JavaScript side of the browser build's navigation (NavBackendWeb.cpp calls these). The page
// loads the WebAssembly port of Recast/Detour and its generators before the game starts and leaves
// them in globalThis.VornRecast = { core, generators }. Meshes and crowds live in the tables below,
// named by handles; vectors cross as three floats in the game's memory. Calls from the game's
// worker threads run on the page's thread, where the library is (__proxy: 'sync').
var LibraryVornNav = {
  $VornNav: {
    meshes: {},
    crowds: {},
    next: 1,
    vec: function (ptr) {
      var i = ptr >> 2;
      return { x: HEAPF32[i], y: HEAPF32[i + 1], z: HEAPF32[i + 2] };
    },
    put: function (ptr, v) {
      var i = ptr >> 2;
      HEAPF32[i] = v.x;
      HEAPF32[i + 1] = v.y;
      HEAPF32[i + 2] = v.z;
    },
    // NavBackendWeb.cpp's PackedParams; the update flags as the desktop sets them (anticipate
    // turns, optimise visibility and topology, and with avoidance: avoid obstacles, separate).
    params: function (ptr) {
      var i = ptr >> 2;
      return {
        radius: HEAPF32[i], height: HEAPF32[i + 1], maxAcceleration: HEAPF32[i + 2], maxSpeed: HEAPF32[i + 3],
        collisionQueryRange: HEAPF32[i + 4], pathOptimizationRange: HEAPF32[i + 5], separationWeight: HEAPF32[i + 6],
        updateFlags: 1 | 8 | 16 | (HEAPF32[i + 7] ? 2 | 4 : 0), obstacleAvoidanceType: 0, queryFilterType: 0,
      };
    },
    keep: function (table, entry) {
      var handle = VornNav.next++;
      table[handle] = entry;
      return handle;
    },
    nearest: function (query, p, extents, filter) {
      var r = query.findNearestPoly(p, { halfExtents: extents, filter: filter || query.defaultFilter });
      return r.success && r.nearestRef ? r : null;
    },
    // An exception from the library is a navigation failure, never the game's end.
    guard: function (what, fallback, body) {
      try {
        return body();
      } catch (e) {
        err('Navigation: ' + what + ' failed: ' + (e && e.message ? e.message : e));
        return fallback;
      }
    },
  },

  vorn_nav_build__deps: ['$VornNav'],
  vorn_nav_build__proxy: 'sync',
  vorn_nav_build: function (positions, vertexCount, indices, indexCount, config, error, errorSize) {
    var fail = function (why) {
      stringToUTF8(String(why), error, errorSize);
      return 0;
    };
    var lib = globalThis.VornRecast;
    if (!lib) return fail('the navigation library did not load with the page');
    try {
      var pos = HEAPF32.slice(positions >> 2, (positions >> 2) + vertexCount * 3);
      var tris = HEAP32.slice(indices >> 2, (indices >> 2) + indexCount);
      var c = HEAPF32.slice(config >> 2, (config >> 2) + 13);
      // The generator squares its region sizes (and keeps them whole): 20 is the desktop's 400.
      var built = lib.generators.generateSoloNavMesh(pos, tris, {
        cs: c[0], ch: c[1], walkableSlopeAngle: c[2], walkableHeight: c[3], walkableClimb: c[4], walkableRadius: c[5],
        maxEdgeLen: Math.floor(12 / c[0]), maxSimplificationError: 1.3, minRegionArea: Math.round(Math.sqrt(c[6])),
        mergeRegionArea: 20, maxVertsPerPoly: 6, detailSampleDist: 6, detailSampleMaxError: 1,
        bounds: [[c[7], c[8], c[9]], [c[10], c[11], c[12]]],
      });
      if (!built.success) {
        return fail(/create Detour navmesh data/i.test(built.error || '')
          ? 'no walkable area is left (the geometry is too steep, too small or too low for the agent)'
          : built.error || 'generating the mesh failed');
      }
      var query = new lib.core.NavMeshQuery(built.navMesh, { maxNodes: 2048 });
      var polygons = built.navMesh.getTile(0).header().polyCount();
      return VornNav.keep(VornNav.meshes, { lib: lib, navMesh: built.navMesh, query: query, polygons: polygons });
    } catch (e) {
      return fail('the navigation library failed: ' + (e && e.message ? e.message : e));
    }
  },

  vorn_nav_polygons__deps: ['$VornNav'],
  vorn_nav_polygons__proxy: 'sync',
  vorn_nav_polygons: function (mesh) {
    var m = VornNav.meshes[mesh];
    return m ? m.polygons : 0;
  },

  vorn_nav_free__deps: ['$VornNav'],
  vorn_nav_free__proxy: 'sync',
  vorn_nav_free: function (mesh) {
    var m = VornNav.meshes[mesh];
    if (!m) return;
    delete VornNav.meshes[mesh];
    VornNav.guard('freeing a mesh', 0, function () {
      m.query.destroy();
      m.navMesh.destroy();
    });
  },

  vorn_nav_nearest__deps: ['$VornNav'],
  vorn_nav_nearest__proxy: 'sync',
  vorn_nav_nearest: function (mesh, p, extents, out) {
    var m = VornNav.meshes[mesh];
    if (!m) return 0;
    return VornNav.guard('a nearest-point query', 0, function () {
      var r = VornNav.nearest(m.query, VornNav.vec(p), VornNav.vec(extents));
      if (!r) return 0;
      VornNav.put(out, r.nearestPoint);
      return 1;
    });
  },

  vorn_nav_random_point__deps: ['$VornNav'],
  vorn_nav_random_point__proxy: 'sync',
  vorn_nav_random_point: function (mesh, center, radius, extents, seed, out) {
    var m = VornNav.meshes[mesh];
    if (!m) return 0;
    return VornNav.guard('a random-point query', 0, function () {
      var start = VornNav.nearest(m.query, VornNav.vec(center), VornNav.vec(extents));
      if (!start) return 0;
      m.lib.core.setRandomSeed(seed >>> 0);
      var r = m.query.findRandomPointAroundCircle(start.nearestPoint, radius, { startRef: start.nearestRef });
      if (!r.success || !r.randomPolyRef) return 0;
      VornNav.put(out, r.randomPoint);
      return 1;
    });
  },

  vorn_nav_find_path__deps: ['$VornNav'],
  vorn_nav_find_path__proxy: 'sync',
  vorn_nav_find_path: function (mesh, from, to, extents, out, maxPoints) {
    var m = VornNav.meshes[mesh];
    if (!m) return 0;
    return VornNav.guard('a path query', 0, function () {
      var ext = VornNav.vec(extents);
      var a = VornNav.nearest(m.query, VornNav.vec(from), ext);
      var b = VornNav.nearest(m.query, VornNav.vec(to), ext);
      if (!a || !b) return 0;
      var r = m.query.computePath(a.nearestPoint, b.nearestPoint, { halfExtents: ext, maxStraightPathPoints: maxPoints });
      if (!r.success) return 0;
      var n = Math.min(r.path.length, maxPoints);
      for (var i = 0; i < n; ++i) VornNav.put(out + 12 * i, r.path[i]);
      return n;
    });
  },

  vorn_nav_crowd_create__deps: ['$VornNav'],
  vorn_nav_crowd_create__proxy: 'sync',
  vorn_nav_crowd_create: function (mesh, capacity, maxRadius) {
    var m = VornNav.meshes[mesh];
    if (!m) return 0;
    return VornNav.guard('setting up a crowd', 0, function () {
      var crowd = new m.lib.core.Crowd(m.navMesh, { maxAgents: capacity, maxAgentRadius: maxRadius });
      return VornNav.keep(VornNav.crowds, { crowd: crowd, query: m.query, filter: crowd.getFilter(0) });
    });
  },

  vorn_nav_crowd_free__deps: ['$VornNav'],
  vorn_nav_crowd_free__proxy: 'sync',
  vorn_nav_crowd_free: function (crowd) {
    var c = VornNav.crowds[crowd];
    if (!c) return;
    delete VornNav.crowds[crowd];
    VornNav.guard('freeing a crowd', 0, function () { c.crowd.destroy(); });
  },

  vorn_nav_crowd_add__deps: ['$VornNav'],
  vorn_nav_crowd_add__proxy: 'sync',
  vorn_nav_crowd_add: function (crowd, p, params) {
    var c = VornNav.crowds[crowd];
    if (!c) return -1;
    return VornNav.guard('adding an agent', -1, function () {
      var agent = c.crowd.addAgent(VornNav.vec(p), VornNav.params(params));
      if (agent.agentIndex < 0) {
        delete c.crowd.agents[agent.agentIndex];
        return -1;
      }
      return agent.agentIndex;
    });
  },

  vorn_nav_crowd_remove__deps: ['$VornNav'],
  vorn_nav_crowd_remove__proxy: 'sync',
  vorn_nav_crowd_remove: function (crowd, index) {
    var c = VornNav.crowds[crowd];
    if (c && c.crowd.getAgent(index)) VornNav.guard('removing an agent', 0, function () { c.crowd.removeAgent(index); });
  },

  vorn_nav_crowd_params__deps: ['$VornNav'],
  vorn_nav_crowd_params__proxy: 'sync',
  vorn_nav_crowd_params: function (crowd, index, params) {
    var c = VornNav.crowds[crowd];
    var agent = c && c.crowd.getAgent(index);
    if (agent) VornNav.guard('changing an agent', 0, function () { agent.updateParameters(VornNav.params(params)); });
  },

  vorn_nav_crowd_target__deps: ['$VornNav'],
  vorn_nav_crowd_target__proxy: 'sync',
  vorn_nav_crowd_target: function (crowd, index, p, extents, out) {
    var c = VornNav.crowds[crowd];
    if (!c || !c.crowd.getAgent(index)) return 0;
    return VornNav.guard('a move request', 0, function () {
      var r = VornNav.nearest(c.query, VornNav.vec(p), VornNav.vec(extents), c.filter);
      if (!r) return 0;
      c.crowd.raw.requestMoveTarget(index, r.nearestRef, [r.nearestPoint.x, r.nearestPoint.y, r.nearestPoint.z]);
      VornNav.put(out, r.nearestPoint);
      return 1;
    });
  },

  // atOnce: the current, desired and new velocity are all set, without acceleration; otherwise a
  // velocity request.
  vorn_nav_crowd_velocity__deps: ['$VornNav'],
  vorn_nav_crowd_velocity__proxy: 'sync',
  vorn_nav_crowd_velocity: function (crowd, index, v, atOnce) {
    var c = VornNav.crowds[crowd];
    var agent = c && c.crowd.getAgent(index);
    if (!agent) return;
    var i = v >> 2, x = HEAPF32[i], y = HEAPF32[i + 1], z = HEAPF32[i + 2];
    VornNav.guard('a velocity request', 0, function () {
      if (!atOnce) {
        c.crowd.raw.requestMoveVelocity(index, [x, y, z]);
        return;
      }
      var raw = agent.raw;
      raw.set_vel(0, x); raw.set_vel(1, y); raw.set_vel(2, z);
      raw.set_dvel(0, x); raw.set_dvel(1, y); raw.set_dvel(2, z);
      raw.set_nvel(0, x); raw.set_nvel(1, y); raw.set_nvel(2, z);
    });
  },

  vorn_nav_crowd_reset__deps: ['$VornNav'],
  vorn_nav_crowd_reset__proxy: 'sync',
  vorn_nav_crowd_reset: function (crowd, index) {
    var c = VornNav.crowds[crowd];
    if (c && c.crowd.getAgent(index)) VornNav.guard('stopping an agent', 0, function () { c.crowd.raw.resetMoveTarget(index); });
  },

  vorn_nav_crowd_update__deps: ['$VornNav'],
  vorn_nav_crowd_update__proxy: 'sync',
  vorn_nav_crowd_update: function (crowd, dt) {
    var c = VornNav.crowds[crowd];
    if (c) VornNav.guard('moving the crowd', 0, function () { c.crowd.raw.update(dt, undefined); });
  },

  vorn_nav_crowd_state__deps: ['$VornNav'],
  vorn_nav_crowd_state__proxy: 'sync',
  vorn_nav_crowd_state: function (crowd, index, out) {
    var c = VornNav.crowds[crowd];
    var agent = c && c.crowd.getAgent(index);
    var o = out >> 2;
    HEAPF32.fill(0, o, o + 8);
    if (!agent) return;
    var raw = agent.raw;
    var target = raw.get_targetState();
    HEAPF32[o] = raw.get_active() ? 1 : 0;
    for (var k = 0; k < 3; ++k) {
      HEAPF32[o + 1 + k] = raw.get_npos(k);
      HEAPF32[o + 4 + k] = raw.get_vel(k);
    }
    HEAPF32[o + 7] = target === 2 ? 1 : target === 1 ? 2 : 0; // DT_CROWDAGENT_TARGET_VALID, _FAILED
  },

  // The length of the corridor still ahead (corners, then the target past the last of them), or -1
  // while the agent has no valid target.
  vorn_nav_crowd_remaining__deps: ['$VornNav'],
  vorn_nav_crowd_remaining__proxy: 'sync',
  vorn_nav_crowd_remaining: function (crowd, index) {
    var c = VornNav.crowds[crowd];
    var agent = c && c.crowd.getAgent(index);
    if (!agent) return -1;
    var raw = agent.raw;
    var n = raw.get_ncorners();
    if (raw.get_targetState() !== 2 || n === 0) return -1;
    var px = raw.get_npos(0), py = raw.get_npos(1), pz = raw.get_npos(2), d = 0;
    var step = function (x, y, z) {
      d += Math.hypot(x - px, y - py, z - pz);
      px = x; py = y; pz = z;
    };
    for (var i = 0; i < n; ++i) step(raw.get_cornerVerts(3 * i), raw.get_cornerVerts(3 * i + 1), raw.get_cornerVerts(3 * i + 2));
    if (!(raw.get_cornerFlags(n - 1) & 2)) step(raw.get_targetPos(0), raw.get_targetPos(1), raw.get_targetPos(2)); // DT_STRAIGHTPATH_END
    return d;
  },
};

mergeInto(LibraryManager.library, LibraryVornNav);
