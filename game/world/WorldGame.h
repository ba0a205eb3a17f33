#pragma once
// The level world: one per level, made by the game scene. It loads the level file (its tile map,
// properties, spawns, terrain, gates, checkpoints, decorations, stars and the hero), runs the
// frame's rules in their fixed order, moves the camera (the map's position inside the world),
// wraps the parallax backgrounds, streams the terrain's physics shapes around the hero, and
// dispatches the physics contacts to the actors.
//
// The work is split by concern: loading and records (WorldGame.cpp), the frame loop, camera,
// backgrounds and decorations (WorldGameLoop.cpp), terrain (WorldGameTerrain.cpp), spawning and
// recycling of actors (WorldGameSpawn.cpp), contacts and the end of a level (WorldGameContacts.cpp).
//
// Spaces: the world sits at the screen's origin, so world space is screen space; the map moves
// inside it. Every level position (markers, records, actor nodes, physics bodies) is in map space.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "scene/Node.h"
#include "world/DecorData.h"
#include "world/EnemyData.h"
#include "world/LevelEvent.h"
#include "world/SavePointData.h"
#include "world/TerrainMapData.h"

namespace engine {
class ContactListener;
class Event;
class ObjectGroup;
class ParallaxNode;
class PhysicsContact;
class PhysicsWorld;
class SkeletonAnimation;
class Sprite;
class TileLayer;
class TileMap;
class Touch;
class TouchListener;
} // namespace engine

class Brick;
class Enemy;
class Hud;
class MItem;
class ObjectExt;
class Player;

class WorldGame : public engine::Node {
public:
    /// An empty level world (autoreleased); newGame loads it.
    static WorldGame* create() { return engine::created(new (std::nothrow) WorldGame()); }
    ~WorldGame() override;
    /// The file of level `level` among the data's search paths ("map/lv_N.tmx").
    static std::string levelFile(int level) { return "map/lv_" + std::to_string(level) + ".tmx"; }

    /// Points of the screen rectangle's margin within which idle terrain may gain a shape.
    static constexpr float kTerrainMargin = 150;

    // ---- loading (WorldGame.cpp) -------------------------------------------------------------------
    /// Loads and starts level `level`; `startRect` is all zeros for a fresh start, else the
    /// checkpoint rectangle of a continue. The physics world must be set first.
    void newGame(int level, const engine::Rect& startRect);
    /// Opens "map/lv_<level>.tmx" and sets up the map, its layers and the two terrain holders.
    /// False (with a log line) when the file cannot be loaded.
    bool loadTmxMap(int level);
    /// Reads the map properties and builds the backgrounds.
    void loadMapProperties();
    /// Reads the "enemies" group into pendingEnemies.
    void loadDataEnemy();
    /// Reads the "terrain" group: markers and terrain segments.
    void loadTerrain();
    /// Reads "fly_point" into flyZones and shows the gates.
    void loadFlyPoint();
    /// Reads "save_point" into savePoints and shows the flags.
    void loadSavePoint();
    /// Reads "decor" into decors, ordered by left edge.
    void loadDataDecor();
    /// Builds every dumpling star of the "items" layer, numbered in column order.
    void loadStars();
    /// Builds the hero at the checkpoint (a start rectangle of non-zero width) or the start point.
    void buildPlayer(const engine::Rect& startRect);

    // ---- the frame loop, camera, backgrounds (WorldGameLoop.cpp) ------------------------------------
    /// The frame's rules in their fixed order (dt in seconds).
    void update(float dt) override;
    /// Schedules the ready-and-go intro one second from now.
    void runReadyGo();
    /// Shows the ready-and-go animation and wakes the hero; its "done" event starts the physics.
    void loadReadyGo();
    /// The camera follow rule (dt is not used).
    void viewPointCenter(float dt);
    /// One parallax background: the strip of images "bg/<name>_<k>.png" at `depth` among the
    /// backgrounds, moving at `ratio` times the map's horizontal movement.
    void buildBg(const std::string& name, int depth, float ratio);
    /// Wraps the background strips so that they repeat without end in both directions.
    void updateBg(float dt);
    /// Shows the decorations that come into view and retires those left behind.
    void updateDecor();
    /// Registers the level's single touch listener (the touch rules below; a cancelled touch ends).
    void addTouchListener();
    /// A touch begins: refused while touches are blocked, play is frozen, a dialog is open, the hero
    /// is dead, or the level has not started or is won; otherwise it asks for a jump and is claimed.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// A claimed touch ends: cuts the rise short where the level keeps jumps higher, then clears the
    /// jump request and the touch flag.
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // ---- terrain (WorldGameTerrain.cpp) --------------------------------------------------------------
    /// Gives shapes to the idle segments near the screen that lie under the hero or a walker.
    void buildTerrainShape();
    /// Takes the shape from at most one active segment that no actor touches.
    void removeTerrainShapeOutOfSence();
    /// The one-way filter: false when a body rises into a one-way edge faster than 5.
    static bool passesOneWay(const engine::PhysicsContact& contact);

    // ---- spawning and recycling (WorldGameSpawn.cpp) ---------------------------------------------------
    /// Moves the window of tiles looked at toward the screen one tile at a time, spawning what enters
    /// it (so a camera jump of several tiles catches up in several steps within the frame).
    void matchLoadObjects();
    /// The window the tiles move toward: the visible tiles and about one more on every side (first
    /// column, first row, end column, end row).
    std::array<int, 4> targetTileWindow() const;
    /// Visit the window's border tiles of the "bricks" and "items" layers.
    void loadBricks();
    void loadItems();
    /// Spawns the pending enemies near the screen.
    void loadEnemies();
    /// Spawns the item or brick of one tile (column, row from the top).
    void loadItemAtCoord(const engine::Vec2& tile);
    void loadBrickAtCoord(const engine::Vec2& tile);
    /// One actor from a gid (tile position: column, row from the bottom; rise in seconds); nullptr
    /// when the gid has no tile-gid entry. The caller puts it in one of the world's lists, which
    /// hold the one reference it comes with.
    MItem* buildItem(int gid, const engine::Vec2& tilePos, float rise);
    Brick* buildBrick(int gid, const engine::Vec2& tilePos);
    Enemy* buildEnemy(EnemyData* record);
    /// Collectibles get a body while their box overlaps `heroBox` (map space), and lose it after.
    void matchAddShapeItems(const engine::Rect& heroBox);
    void matchRemoveShapeItems(const engine::Rect& heroBox);
    /// Items and enemies behind the screen go back to their layer and records.
    void pushItemkOutOfSceneToTmxItemLayer();
    void pushEnemykOutOfSceneToEnemyData();

    // ---- contacts, scoring and the end of a level (WorldGameContacts.cpp) -----------------------------
    /// The one-way filter, then each actor's contact hook; whether the two collide.
    bool onContactBegin(engine::PhysicsContact& contact);
    /// Each actor forgets the contact.
    void onContactSeparate(engine::PhysicsContact& contact);
    /// The post-solve notification: nothing.
    void onContactPostSolve(engine::PhysicsContact& contact);
    /// The sword: a swing when an enemy is in reach, and the enemies it hits.
    void matchAutoAttack();
    void matchAttack();
    /// Collected items and dead enemies with their points; the others' updates (dt in seconds).
    void updateItem(float dt);
    void updateEnemies(float dt);
    /// A collected coin's flight to the counter, and its arrival.
    void addGolds(const std::string& name, engine::Node* itemNode);
    void checkGetCoin();
    /// The transformation freeze of a power-up or a gate.
    void runParticleEatItem();
    /// The points an enemy gave, shown where it died (map space).
    void showScoreEnemy(const engine::Vec2& position, int score);
    /// Gates take the power-ups away; checkpoints remember the score and stars.
    void matchEndFly();
    void matchSavePoint();
    /// The win point, the door (the level-complete dialog), and every way the hero dies (the
    /// continue dialog after a checkpoint, else the game-over dialog).
    void matchEndGame();

    // ---- properties ----------------------------------------------------------------------------------
    /// The game scene's physics world (not owned: the scene owns it).
    engine::PhysicsWorld* getPhysicsWorld() const { return physicsWorld; }
    void setPhysicsWorld(engine::PhysicsWorld* world) { physicsWorld = world; }
    const engine::Size& getTileSize() const { return tileSize; }
    void setTileSize(const engine::Size& size) { tileSize = size; }
    /// Columns × rows of the map.
    const engine::Size& getLayerSize() const { return layerSize; }
    void setLayerSize(const engine::Size& size) { layerSize = size; }
    /// Holder of the body of plain and deadly terrain edges (a child of the map).
    engine::Node* getNodeEdge() const { return nodeEdge; }
    void setNodeEdge(engine::Node* node) { nodeEdge = node; }
    /// Holder of the body of one-way terrain edges (a child of the map).
    engine::Node* getNodeEdgeOW() const { return nodeEdgeOW; }
    void setNodeEdgeOW(engine::Node* node) { nodeEdgeOW = node; }
    /// Points per frame (at 60 frames a second) of the automatic scroll; 0: none.
    float getSpeedScrollMap() const { return speedScrollMap; }
    void setSpeedScrollMap(float speed) { speedScrollMap = speed; }
    bool getKeepJumpHigher() const { return keepJumpHigher; }
    void setKeepJumpHigher(bool keep) { keepJumpHigher = keep; }
    /// Play has started (the hero woke up).
    bool getStartGame() const { return startGame; }
    void setStartGame(bool started) { startGame = started; }
    /// The hero has passed the win point.
    bool getWinGame() const { return winGame; }
    void setWinGame(bool won) { winGame = won; }
    int getLevelMap() const { return levelMap; }
    void setLevelMap(int level) { levelMap = level; }
    int getWinPointX() const { return winPointX; }
    void setWinPointX(int x) { winPointX = x; }
    int getDoorPointX() const { return doorPointX; }
    void setDoorPointX(int x) { doorPointX = x; }
    /// The heads-up display (not owned: the game layer holds it).
    Hud* getHud() const { return hud; }
    void setHud(Hud* display) { hud = display; }
    /// The hero (owned by the world).
    Player* getPlayer() const { return player; }
    void setPlayer(Player* hero);
    /// The last checkpoint reached, or the continue rectangle; all zeros when none.
    const engine::Rect& getRectSavePoint() const { return rectSavePoint; }
    void setRectSavePoint(const engine::Rect& rect) { rectSavePoint = rect; }
    /// A touch is held.
    bool getIsTouch() const { return isTouch; }
    void setIsTouch(bool touching) { isTouch = touching; }
    /// The intro has been scheduled.
    bool getIsLoadReadyGo() const { return isLoadReadyGo; }
    void setIsLoadReadyGo(bool scheduled) { isLoadReadyGo = scheduled; }
    int getScoreSavePoint() const { return scoreSavePoint; }
    void setScoreSavePoint(int score) { scoreSavePoint = score; }
    const std::vector<std::string>& getStarSavePoint() const { return starSavePoint; }
    void setStarSavePoint(const std::vector<std::string>& stars) { starSavePoint = stars; }

    // ---- what the level holds (read by the display, the desktop's trace and tests) -------------------
    /// The level's tile map (a child of the world), or nullptr before loadTmxMap.
    engine::TileMap* getTileMap() const { return tileMap; }
    engine::ParallaxNode* getParallaxNode() const { return parallaxNode; }
    engine::Node* getMarkerNode() const { return markerNode; }
    engine::Node* getEnemyNode() const { return enemyNode; }
    engine::Node* getItemNode() const { return itemNode; }
    engine::Node* getBrickNode() const { return brickNode; }
    const std::vector<engine::Retained<TerrainMapData>>& getIdleTerrain() const { return idleTerrain; }
    const std::vector<engine::Retained<TerrainMapData>>& getActiveTerrain() const { return activeTerrain; }
    const std::vector<engine::Retained<EnemyData>>& getPendingEnemies() const { return pendingEnemies; }
    const std::vector<engine::Retained<DecorData>>& getDecors() const { return decors; }
    const std::vector<engine::Retained<SavePointData>>& getSavePoints() const { return savePoints; }
    const std::vector<engine::Rect>& getFlyZones() const { return flyZones; }
    /// Background strips by name, left to right as they stand now.
    const std::map<std::string, std::vector<engine::Sprite*>>& getBackgrounds() const { return backgrounds; }
    const engine::Vec2& getStartPoint() const { return startPoint; }
    /// The skeleton the hero is drawn with (the selected skin's), "" before buildPlayer.
    const std::string& getHeroSkeleton() const { return heroSkeleton; }
    float getPlayerSpeedOfLevel() const { return playerSpeed; }
    const std::string& getMusicName() const { return musicName; }
    float getDisableTouchStart() const { return disableTouchStart; }
    float getDisableTouchEnd() const { return disableTouchEnd; }
    bool isTouchBlocked() const { return touchBlocked; }
    /// The tiles looked at so far: first column, first row, end column, end row.
    const std::array<int, 4>& getTileWindow() const { return tileWindow; }
    /// Actors in the scene besides the hero (bricks, items, stars, walkers, flyers).
    size_t getActorCount() const;
    /// The actors of each list (owned by the world; valid until the world changes the list).
    const std::vector<Brick*>& getBricks() const { return bricks; }
    const std::vector<MItem*>& getItems() const { return items; }
    const std::vector<MItem*>& getStars() const { return stars; }
    const std::vector<Enemy*>& getWalkers() const { return walkers; }
    const std::vector<Enemy*>& getFlyers() const { return flyers; }
    /// Coins on their way to the counter (children of the display).
    const std::vector<engine::SkeletonAnimation*>& getFlyingCoins() const { return flyingCoins; }
    /// The "items" and "bricks" layers (owned by the map), or nullptr.
    engine::TileLayer* getItemLayer() const { return itemLayer; }
    engine::TileLayer* getBrickLayer() const { return brickLayer; }
    /// What has happened in this level so far, in order.
    const std::vector<LevelEvent>& getLevelEvents() const { return levelEvents; }
    /// Frames this world has run (1 during its first update).
    int getLevelFrame() const { return levelFrame; }
    /// The level's phase: "loaded", "intro_scheduled", "intro", "frozen", "play", "paused", "won" or
    /// "ended" (an end-of-level dialog is open, or the level is over).
    std::string getPhaseName() const;
    /// The hero's box in map space (zero without a hero).
    engine::Rect heroBox() const;
    /// The visible rectangle with its origin in map space.
    engine::Rect visibleRectInMap() const;

protected:
    WorldGame() = default;

private:
    /// Whether a game-over, level-complete or continue dialog is open.
    static bool isEndDialogOpen();
    /// Sets up the map, its layers and the terrain holders once the file is read.
    void setUpMap();
    /// A node with a not-dynamic body without shapes, added to the map under `name`.
    engine::Node* makeEdgeHolder(const std::string& name);
    /// The boxes of the hero and the walkers (for terrain streaming).
    std::vector<engine::Rect> actorBoxes() const;
    /// Makes an edge shape for a segment and puts it on its holder's body.
    void activateSegment(TerrainMapData* segment);
    void deactivateSegment(TerrainMapData* segment);
    /// Why the hero dies this frame ("" while it lives) and what killed it.
    std::string causeOfDeath(const engine::Vec2& onScreen, std::string& detail) const;
    /// The continue dialog after a checkpoint, else the game-over dialog; its class name.
    std::string openDeathDialog();
    /// Notes what happened, at `at` in map space.
    void noteEvent(const std::string& kind, const engine::Vec2& at, const std::string& cause = "",
                   const std::string& detail = "", const std::string& dialog = "");
    /// Calls `visit` for each tile on the border of the tile window (column, row from the top).
    void visitWindowBorder(const std::function<void(const engine::Vec2&)>& visit) const;
    /// A map-space rectangle with its origin on the screen.
    engine::Rect toScreen(const engine::Rect& mapRect) const;
    /// Takes the spawned actors and their nodes out of the level and releases the actors.
    void releaseSpawnedActors();

    // properties
    engine::PhysicsWorld* physicsWorld = nullptr; // not owned
    engine::Size tileSize;
    engine::Size layerSize;
    engine::Node* nodeEdge = nullptr;   // child of the map
    engine::Node* nodeEdgeOW = nullptr; // child of the map
    float speedScrollMap = 0;
    bool keepJumpHigher = false;
    bool startGame = false;
    bool winGame = false;
    int levelMap = 0;
    int winPointX = 0;
    int doorPointX = 0;
    Hud* hud = nullptr;       // not owned
    Player* player = nullptr; // retained
    engine::Rect rectSavePoint;
    bool isTouch = false;
    bool isLoadReadyGo = false;
    int scoreSavePoint = 0;
    std::vector<std::string> starSavePoint;

    // members
    engine::TileMap* tileMap = nullptr; // child of the world
    engine::TileLayer* itemLayer = nullptr;
    engine::TileLayer* brickLayer = nullptr;
    engine::ObjectGroup* bricksInfo = nullptr; // owned by the map
    engine::Node* brickNode = nullptr;         // children of the map, as below
    engine::Node* enemyNode = nullptr;
    engine::Node* itemNode = nullptr;
    engine::Node* markerNode = nullptr;
    engine::ParallaxNode* parallaxNode = nullptr;
    std::vector<engine::Retained<EnemyData>> pendingEnemies;
    std::vector<engine::Retained<DecorData>> decors;
    std::vector<engine::Retained<SavePointData>> savePoints;
    std::vector<engine::Retained<TerrainMapData>> idleTerrain;
    std::vector<engine::Retained<TerrainMapData>> activeTerrain;
    std::vector<engine::Rect> flyZones;
    // Actors in the scene, one reference each (made and released by the streaming).
    std::vector<Brick*> bricks;
    std::vector<MItem*> items;
    std::vector<MItem*> stars;
    std::vector<Enemy*> walkers;
    std::vector<Enemy*> flyers;
    std::vector<engine::SkeletonAnimation*> flyingCoins;             // children of the display
    std::map<std::string, std::vector<engine::Sprite*>> backgrounds; // children of their strip nodes
    engine::Vec2 startPoint;
    std::string heroSkeleton;
    float playerSpeed = 9;
    std::string musicName;
    std::array<int, 4> tileWindow{-10, -10, 0, 0};
    bool touchBlocked = false;
    float disableTouchStart = 0;
    float disableTouchEnd = 0;

    Enemy* spawningWalker = nullptr; // the walker buildEnemy is making (not yet in walkers)
    std::vector<LevelEvent> levelEvents;

    engine::ContactListener* contactListener = nullptr; // retained
    engine::TouchListener* touchListener = nullptr;     // retained
    int levelFrame = 0;
    bool readyShown = false;
    bool introDone = false;
    bool levelOver = false;  // a death or the door has been dealt with
    bool loadFailed = false; // the level file could not be played: leave for the menu
};
