package org.tavro.test;

/**
 * A host that serves only some calls: no "displayInterstitial" at all, "hideBannerAd" as an
 * instance method, "jumpToReview" with an argument, and "loadAdmobView" that throws.
 */
public final class PartialHost {
    public static int showBannerAdCalls;
    public static int hideBannerAdCalls;
    public static int jumpToReviewCalls;
    public static int loadAdmobViewCalls;

    public static void showBannerAd() { showBannerAdCalls++; }
    public void hideBannerAd() { hideBannerAdCalls++; }
    public static void jumpToReview(int ignored) { jumpToReviewCalls++; }
    public static void loadAdmobView() {
        loadAdmobViewCalls++;
        throw new IllegalStateException("no network");
    }

    public static void reset() {
        showBannerAdCalls = hideBannerAdCalls = jumpToReviewCalls = loadAdmobViewCalls = 0;
    }
}
