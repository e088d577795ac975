package org.tavro.test;

/** A host activity stand-in: each of the five host methods counts its calls. */
public final class CountingHost {
    public static int loadAdmobViewCalls;
    public static int showBannerAdCalls;
    public static int hideBannerAdCalls;
    public static int displayInterstitialCalls;
    public static int jumpToReviewCalls;

    public static void loadAdmobView() { loadAdmobViewCalls++; }
    public static void showBannerAd() { showBannerAdCalls++; }
    public static void hideBannerAd() { hideBannerAdCalls++; }
    public static void displayInterstitial() { displayInterstitialCalls++; }
    public static void jumpToReview() { jumpToReviewCalls++; }

    public static void reset() {
        loadAdmobViewCalls = showBannerAdCalls = hideBannerAdCalls = 0;
        displayInterstitialCalls = jumpToReviewCalls = 0;
    }
}
